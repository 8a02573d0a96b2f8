#pragma once

#include "core/model/Json.h"
#include "core/model/Request.h"

#include <QTableWidget>

#include <vector>

namespace brindlet {

/// A two-column table of headers, "Header" at 40% and "Value" at 60% of its width. A header
/// that holds a list (several Set-Cookie headers) takes one row per value.
class HeadersTable final : public QTableWidget {
    Q_OBJECT
public:
    explicit HeadersTable(QWidget* parent = nullptr);

    void setHeaders(const Json& headers);
    /// The enabled rows of a request's header list.
    void setRows(const std::vector<KeyValueRow>& rows);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addRow(const QString& name, const QString& value);
    void fitColumns();
};

} // namespace brindlet
