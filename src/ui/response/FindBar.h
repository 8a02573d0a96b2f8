#pragma once

#include "ui/response/TextView.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace brindlet {

/// Find in a text view: a bar over its top right corner that marks every match of the typed
/// text (case aside), counts them, and steps through them with Enter, Shift+Enter and its
/// arrows. Escape closes it and clears the marks.
class FindBar final : public QFrame {
    Q_OBJECT
public:
    /// Past this many matches the rest are not marked, so a one-letter search of a huge body
    /// stays quick.
    static constexpr int kMaxMatches = 100000;

    explicit FindBar(TextView* view);

    /// Shows the bar with its text selected, searching again.
    void open();
    void dismiss();
    void findNext();
    void findPrevious();
    QLineEdit* field() const { return m_field; }
    /// "3 of 12", "No results", or empty with nothing typed.
    QString countText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void step(int by);
    void showCount();
    void place();

    TextView* m_view;
    QLineEdit* m_field;
    QLabel* m_count;
    QToolButton* m_previous;
    QToolButton* m_next;
    bool m_capped = false;
};

} // namespace brindlet
