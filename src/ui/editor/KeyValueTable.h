#pragma once

#include "core/model/Request.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QCompleter;
class QLineEdit;
class QStringListModel;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

/// An editable list of key/value rows (query params, headers, URL-encoded fields). Rows keep
/// their widgets when values change, so typing never loses focus or the cursor; only a change
/// of the row count adds or removes widgets at the end.
class KeyValueTable final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        /// Prefix of the rows' object names ("param" gives "paramKey0", "paramValue0", …).
        QString name;
        QString keyPlaceholder;
        QString valuePlaceholder;
        QString deleteTooltip;
        /// Header rows: name and value suggestions, secret values masked until revealed.
        bool headers = false;
        /// A plain unnamed checkbox instead of the "Enabled" switch; key and value are disabled
        /// while the row is.
        bool checkbox = false;
    };
    using UpdateRow = std::function<void(std::size_t index, KeyValueRow row)>;
    using RemoveRow = std::function<void(std::size_t index)>;
    using MoveRow = std::function<void(std::size_t from, std::size_t to)>;

    /// With `move`, each row's menu offers Move Up and Move Down (also Alt+Up and Alt+Down in
    /// its fields).
    KeyValueTable(
        Options options, UpdateRow update, RemoveRow remove, MoveRow move = {}, QWidget* parent = nullptr);

    /// Shows `rows`, touching only the widgets whose value differs.
    void setRows(const std::vector<KeyValueRow>& rows);
    int rowCount() const { return int(m_rows.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets {
        QWidget* container = nullptr;
        QAbstractButton* enabled = nullptr;
        QLineEdit* key = nullptr;
        QLineEdit* value = nullptr;
        QToolButton* reveal = nullptr;
        QStringListModel* valueSuggestions = nullptr;
        const std::vector<std::string>* suggestionList = nullptr;
        bool revealed = false;
    };

    void addRowWidgets();
    void showRow(std::size_t index);
    void showValue(std::size_t index);
    void edit(std::size_t index, const std::function<void(KeyValueRow&)>& change);
    void moveBy(const QObject* rowWidget, int step);
    QToolButton* rowMenuButton(const QString& suffix);
    std::size_t indexOf(const QObject* widget) const;

    Options m_options;
    UpdateRow m_update;
    RemoveRow m_remove;
    MoveRow m_move;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_emptyHint;
    std::vector<KeyValueRow> m_rows;
    std::vector<RowWidgets> m_widgets;
    QStringListModel* m_nameSuggestions = nullptr;
};

} // namespace brindlet
