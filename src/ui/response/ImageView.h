#pragma once

#include <QImage>
#include <QWidget>

namespace brindlet {

/// A picture of a response, centred and scaled down to fit the view (never up, so small icons
/// stay sharp), on the background of the code views.
class ImageView final : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    void setImage(QImage image);
    const QImage& image() const { return m_image; }
    /// Where the picture is drawn, in the view's coordinates.
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace brindlet
