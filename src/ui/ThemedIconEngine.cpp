/*
 * Draws resource SVG icons tinted in the current theme's colour. An icon carries only a name and
 * tones; each paint asks for a pixmap at device resolution, which resolves the tone to a colour,
 * looks in the shared pixmap cache and only on a miss recolours and renders the SVG. Because the
 * colour is part of the cache key, a theme switch leads to other entries and nothing has to be
 * cleared.
 */
#include "ui/ThemedIconEngine.h"

#include "ui/Theme.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace brindlet {

namespace {

QByteArray svgSource(const QString& name)
{
    static QHash<QString, QByteArray> sources;
    if (const auto it = sources.constFind(name); it != sources.constEnd())
        return *it;
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    else
        qWarning("Icon %s is missing from the resources", qPrintable(name));
    // A failed read is stored too, as empty bytes, so a missing icon is warned about once per name
    // and isNull() reports it.
    sources.insert(name, data);
    return data;
}

} // namespace

QIcon ThemedIconEngine::icon(const QString& name, IconTone tone, IconTone checkedTone)
{
    return QIcon(new ThemedIconEngine(name, tone, checkedTone));
}

QColor ThemedIconEngine::colorOf(IconTone tone)
{
    const ThemeColors& c = Theme::instance().colors();
    switch (tone) {
    case IconTone::Text:
        return c.text;
    case IconTone::Secondary:
        return c.textSecondary;
    case IconTone::Primary:
        return c.primary;
    case IconTone::OnPrimary:
        return c.textOnPrimary;
    case IconTone::Success:
        return c.success;
    case IconTone::Warning:
        return c.warning;
    case IconTone::Error:
        return c.error;
    case IconTone::Neutral:
        return c.neutralIcon;
    }
    return c.text;
}

ThemedIconEngine::ThemedIconEngine(QString name, IconTone tone, IconTone checkedTone)
    : m_name(std::move(name))
    , m_tone(tone)
    , m_checkedTone(checkedTone)
{
}

QColor ThemedIconEngine::colorFor(QIcon::Mode mode, QIcon::State state) const
{
    // Disabled wins over checked, so a disabled button shows the same colour in both states.
    if (mode == QIcon::Disabled)
        return Theme::instance().colors().textDisabled;
    return colorOf(state == QIcon::On ? m_checkedTone : m_tone);
}

void ThemedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // The pixmap is made in device pixels: an 18 by 18 rect at ratio 2 asks for 36 by 36.
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap image = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
    image.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, image);
}

QPixmap ThemedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const QColor color = colorFor(mode, state);
    const QString cacheKey = QStringLiteral("brindlet-icon:%1:%2:%3x%4")
                                 .arg(m_name, color.name(QColor::HexArgb))
                                 .arg(size.width())
                                 .arg(size.height());
    QPixmap image;
    if (QPixmapCache::find(cacheKey, &image))
        return image;

    QByteArray source = svgSource(m_name);
    // The SVG text gets the colour without its alpha, which is applied as painter opacity below;
    // the key holds both, so colours differing only in alpha do not share an entry.
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    image = QPixmap(size);
    // A new QPixmap has undefined contents, so unpainted parts would show garbage without this; an
    // SVG that fails to parse stays fully transparent.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(source);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(cacheKey, image);
    return image;
}

QIconEngine* ThemedIconEngine::clone() const
{
    return new ThemedIconEngine(m_name, m_tone, m_checkedTone);
}

QString ThemedIconEngine::key() const
{
    return QStringLiteral("brindlet-themed");
}

bool ThemedIconEngine::isNull()
{
    return svgSource(m_name).isEmpty();
}

} // namespace brindlet
