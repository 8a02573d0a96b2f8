#pragma once

#include "core/model/Request.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

class Notifier;

/// The rows of a multipart form-data body: text fields and files. Like the key/value table it
/// keeps its widgets while values change and adds or removes rows only at the end.
class FormDataTable final : public QWidget {
    Q_OBJECT
public:
    using UpdateRow = std::function<void(std::size_t index, FormDataRow row)>;
    using RemoveRow = std::function<void(std::size_t index)>;

    FormDataTable(UpdateRow update, RemoveRow remove, QWidget* parent = nullptr);

    void setRows(const std::vector<FormDataRow>& rows);

private:
    struct RowWidgets {
        QWidget* container = nullptr;
        QCheckBox* enabled = nullptr;
        QLineEdit* key = nullptr;
        QStackedWidget* valueStack = nullptr;
        QLineEdit* text = nullptr;
        QPushButton* file = nullptr;
        QToolButton* clearFile = nullptr;
        QComboBox* type = nullptr;
    };

    void addRowWidgets();
    void showRow(std::size_t index);
    void edit(const QObject* sender, const std::function<void(FormDataRow&)>& change);
    std::size_t indexOf(const QObject* widget) const;

    UpdateRow m_update;
    RemoveRow m_remove;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_emptyHint;
    std::vector<FormDataRow> m_rows;
    std::vector<RowWidgets> m_widgets;
};

} // namespace brindlet
