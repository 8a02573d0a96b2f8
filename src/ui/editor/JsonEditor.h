#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QsciScintilla;

namespace brindlet {

/// The JSON body editor: syntax colouring, line numbers, word wrap and indentation that
/// follows the braces, always in the dark scheme so a body reads the same in both themes.
class JsonEditor final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 300;

    explicit JsonEditor(QWidget* parent = nullptr);

    /// Shows `json` unless it is what the editor already holds, so the cursor stays put.
    void setJson(const std::string& json);
    /// The text as UTF-8.
    std::string json() const;
    /// The editing widget inside, for focus and tests.
    QsciScintilla* editor() const { return m_editor; }

Q_SIGNALS:
    /// The user changed the text.
    void jsonEdited(const std::string& json);

private:
    void indentAfter(int character);
    void fitHelpsToSize();
    long byteLength() const;

    QsciScintilla* m_editor;
    std::string m_shown;
    std::optional<bool> m_large; // whether the helps are set for a large document
    bool m_setting = false;
};

} // namespace brindlet
