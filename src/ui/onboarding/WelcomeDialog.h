#pragma once

#include <QDialog>

namespace brindlet {

/// The first-run greeting: four ways to start, as cards, and the way to the quick tour. It has
/// no close button; Escape closes it and counts as seen, like every choice.
class WelcomeDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Examples, Postman, Git, Scratch, Tour, Dismissed };
    Q_ENUM(Choice)

    explicit WelcomeDialog(QWidget* parent = nullptr);

public Q_SLOTS:
    /// Escape, or closing the window some other way, counts as seen.
    void reject() override;

Q_SIGNALS:
    void chosen(brindlet::WelcomeDialog::Choice choice);

private:
    QWidget* card(
        Choice choice, const QString& icon, const QString& title, const QString& text, bool recommended);
    void choose(Choice choice);
};

} // namespace brindlet
