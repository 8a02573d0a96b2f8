#pragma once

#include "ui/response/ResponseFormat.h"

#include <QLabel>

namespace brindlet {

/// A small rounded label whose colours come from its tone (see the style sheet's tag rules).
class Tag final : public QLabel {
    Q_OBJECT
public:
    explicit Tag(QWidget* parent = nullptr);

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    static QString toneName(Tone tone);

private:
    Tone m_tone = Tone::Neutral;
};

} // namespace brindlet
