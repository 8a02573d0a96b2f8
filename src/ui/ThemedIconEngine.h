#pragma once

#include <QIconEngine>
#include <QString>

class QColor;

namespace brindlet {

/// The theme colour an icon is drawn in.
enum class IconTone { Text, Secondary, Primary, OnPrimary, Success, Warning, Error, Neutral };

/// Draws a line icon of the resources (`:/icons/<name>.svg`, drawn in "currentColor") in a
/// colour of the current theme, looked up at paint time, so icons follow a theme switch
/// without being set again.
class ThemedIconEngine final : public QIconEngine {
public:
    /// `checkedTone` colours the icon of a checked button.
    static QIcon icon(
        const QString& name, IconTone tone = IconTone::Text, IconTone checkedTone = IconTone::Primary);
    static QColor colorOf(IconTone tone);

    ThemedIconEngine(QString name, IconTone tone, IconTone checkedTone);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QColor colorFor(QIcon::Mode mode, QIcon::State state) const;

    QString m_name;
    IconTone m_tone;
    IconTone m_checkedTone;
};

} // namespace brindlet
