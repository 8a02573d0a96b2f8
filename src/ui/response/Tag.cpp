/*
 * Shows a short plain text as a label whose look the style sheet picks from two dynamic
 * properties, a fixed `role` and a `tone` that setTone() writes.
 */
#include "ui/response/Tag.h"

#include <QStyle>

namespace brindlet {

Tag::Tag(QWidget* parent)
    : QLabel(parent)
{
    setProperty("role", QStringLiteral("tag"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Goes through setTone() because the default of m_tone alone would leave the `tone` property
    // unset.
    setTone(Tone::Neutral);
}

QString Tag::toneName(Tone tone)
{
    switch (tone) {
    case Tone::Success:
        return QStringLiteral("success");
    case Tone::Processing:
        return QStringLiteral("processing");
    case Tone::Warning:
        return QStringLiteral("warning");
    case Tone::Error:
        return QStringLiteral("error");
    case Tone::Neutral:
        break;
    }
    return QStringLiteral("neutral");
}

void Tag::setTone(Tone tone)
{
    m_tone = tone;
    setProperty("tone", toneName(tone));
    // Property selectors of the style sheet are matched again only on a re-polish.
    style()->unpolish(this);
    style()->polish(this);
}

} // namespace brindlet
