#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace brindlet {

/// The native dialog that chooses one file, with an answer tests can give in advance.
class FilePicker final {
public:
    /// The chosen path, or nothing when the user cancelled.
    /// `filter` narrows the files offered ("Collections (*.json *.yaml)"); empty offers all.
    static std::optional<QString> chooseFile(
        QWidget* parent, const QString& title, const QString& filter = {});
    /// Tests answer the next dialog with `path`; an empty path cancels it.
    static void setNextFileName(const QString& path);

private:
    static std::optional<QString> answer(const std::function<QString()>& ask);

    static std::optional<QString> s_nextFileName;
};

} // namespace brindlet
