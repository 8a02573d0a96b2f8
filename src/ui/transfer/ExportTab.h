#pragma once

#include "ui/transfer/FormatChoice.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;

namespace brindlet {

class Alert;

/// One tab of the "Export" dialog: choose an item and a format, see what the secret scan found,
/// export. The item and the format stay chosen while the dialog lives.
class ExportTab final : public QWidget {
    Q_OBJECT
public:
    /// What differs between the collection tab and the environment tab.
    struct Kind {
        QString objectPrefix; ///< "collectionExport" or "environmentExport"
        QString chooseLabel;
        QString placeholder;
        std::vector<FormatChoice::Option> formats;
        /// The scan's summary lines are shown above this note.
        QString warningNote;
        /// Every item that can be exported now, as (id, name).
        std::function<std::vector<std::pair<std::string, std::string>>()> items;
        /// The scan's findings for an item; empty when none or when it is gone.
        std::function<std::vector<std::string>(const std::string& id)> findings;
        /// Exports the item (none chosen: no id) in the format; answers whether the dialog closes.
        std::function<bool(const std::optional<std::string>& id, const QString& format)> run;
    };

    explicit ExportTab(Kind kind, QWidget* parent = nullptr);

    /// Lists the items again, keeping the chosen one when it still exists.
    void refresh();
    void choose(const std::string& id);
    std::optional<std::string> chosen() const;
    void chooseFormat(const QString& id) { m_format->setCurrent(id); }
    /// The secrets warning's text, empty while it is hidden.
    QString warningText() const;

Q_SIGNALS:
    void closeRequested();

private:
    void updateWarning();

    Kind m_kind;
    QComboBox* m_items;
    FormatChoice* m_format;
    Alert* m_warning;
    QPushButton* m_export;
};

} // namespace brindlet
