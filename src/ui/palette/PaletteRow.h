#pragma once

#include "ui/palette/PaletteSearch.h"

#include <QFrame>

namespace brindlet {

/// One row of the search palette: the type's icon (a method tag for requests), the name, the
/// subtitle and where the item lives, with every occurrence of the query marked.
class PaletteRow final : public QFrame {
    Q_OBJECT
public:
    PaletteRow(const PaletteItem& item, const QString& query, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    /// `text` as rich text with every case-insensitive occurrence of `query` marked; the rest is
    /// escaped, so the query's characters are all taken literally.
    static QString markMatches(const QString& text, const QString& query);

Q_SIGNALS:
    void hovered();
    void chosen();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_highlighted = false;
};

} // namespace brindlet
