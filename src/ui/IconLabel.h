#pragma once

#include "ui/ThemedIconEngine.h"

#include <QIcon>
#include <QWidget>

namespace brindlet {

/// A bundled icon shown on its own, painted in the theme's colours at every repaint, so it
/// follows a theme switch (a pixmap set on a label keeps the colours of the moment it was made).
class IconLabel final : public QWidget {
    Q_OBJECT
public:
    IconLabel(const QString& name, IconTone tone, int size, QWidget* parent = nullptr);

    QString iconName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QIcon m_icon;
};

} // namespace brindlet
