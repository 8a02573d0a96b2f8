#pragma once

#include <QDialog>

class QVBoxLayout;

namespace brindlet {

class TourHighlight;

/// "Quick Tour": five steps with a progress bar, "Previous" and "Next", and "Skip Tour" or
/// "Get Started", which complete it. Each step rings the control it is about in the window
/// and stands beside it, never over it. Closing only hides it; every opening starts at step 1.
class QuickTour final : public QDialog {
    Q_OBJECT
public:
    explicit QuickTour(QWidget* parent = nullptr);

    /// Shows step 1.
    void start();
    int step() const { return m_step; }
    /// The ring around the control of the step on show.
    TourHighlight* highlight() const { return m_highlight; }

Q_SIGNALS:
    /// "Get Started" or "Skip Tour" was pressed.
    void completed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showStep(int step);
    QWidget* buildStep(int step);
    /// The first of `names` on show in the window, or null.
    QWidget* findTarget(const QStringList& names) const;
    /// Moves the tour beside `target`, or to the middle of the window without one.
    void standBeside(QWidget* target);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
    TourHighlight* m_highlight = nullptr;
    int m_step = 0;
};

} // namespace brindlet
