#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace brindlet {

class AppCore;

/// "Save Request to Collection": stores the current draft under a name in an existing or a new
/// collection, and as a saved request with a description, a favourite flag and tags. Names are
/// checked before anything is dispatched, so a refused save changes nothing.
class SaveRequestDialog final : public QDialog {
    Q_OBJECT
public:
    /// Saves the draft of the tab active now; the tab is then tied to the new item, and
    /// `saved` runs.
    explicit SaveRequestDialog(AppCore& core, QWidget* parent = nullptr, std::function<void()> saved = {});

    void submit();
    /// Switches between choosing a collection and naming a new one.
    void setCreateMode(bool create);
    /// Adds `tag` to the chosen tags unless it is there already.
    void addTag(const QString& tag);
    QStringList tags() const { return m_tags; }

private:
    void fillTagChoices(const QString& typed);
    void showTags();

    AppCore& m_core;
    std::string m_tabId;
    std::function<void()> m_saved;
    bool m_create = false;
    QStringList m_tags;
    QStringList m_knownTags;
    QStackedWidget* m_target;
    QComboBox* m_collection;
    QLineEdit* m_newCollection;
    QPushButton* m_selectExisting;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QCheckBox* m_favorite;
    QHBoxLayout* m_chips;
    QComboBox* m_tagField;
    QPushButton* m_addTag;
};

} // namespace brindlet
