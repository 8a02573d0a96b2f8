/*
 * Offers the ways to begin and reports the one taken through a single signal. The constructor lays
 * out four cards and a tour link; card() wires each card to choose(), and the link and reject()
 * end there too. choose() hides the dialog and emits chosen(), leaving the action itself to the
 * receiver. The dialog is not deleted, so it can be shown again.
 */
#include "ui/onboarding/WelcomeDialog.h"

#include "ui/IconLabel.h"
#include "ui/editor/FormParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

WelcomeDialog::WelcomeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("welcomeDialog"));
    setWindowTitle(tr("Welcome"));
    setModal(true);
    setFixedWidth(680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->setSpacing(10);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("welcomeLogo"));
    logo->setPixmap(QIcon(QStringLiteral(":/icons/brindlet.svg")).pixmap(48, 48));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    auto* title = new QLabel(tr("Welcome to Brindlet"));
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* text
        = form::note(tr("A local-first, Git-friendly API client. Your data stays on your machine, and you "
                        "control how it's shared."),
            "secondary");
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addSpacing(12);

    auto* cards = new QGridLayout;
    cards->setSpacing(12);
    cards->addWidget(
        card(Choice::Examples, QStringLiteral("rocket"), tr("Explore Examples"),
            tr("Start with a pre-built collection using public APIs like JSONPlaceholder and HTTPBin."),
            true),
        0, 0);
    cards->addWidget(card(Choice::Postman, QStringLiteral("import"), tr("Import from Postman"),
                         tr("Bring your existing Postman collections and environments."), false),
        0, 1);
    cards->addWidget(card(Choice::Git, QStringLiteral("git-branch"), tr("Import from Git"),
                         tr("Load collections from a Git repository or exported folder."), false),
        1, 0);
    cards->addWidget(card(Choice::Scratch, QStringLiteral("sparkles"), tr("Start from Scratch"),
                         tr("Begin with an empty workspace and create your first collection."), false),
        1, 1);
    layout->addLayout(cards);
    layout->addSpacing(12);

    auto* tourRow = new QHBoxLayout;
    tourRow->setSpacing(6);
    tourRow->addStretch();
    tourRow->addWidget(new IconLabel(QStringLiteral("help"), IconTone::Secondary, 16));
    auto* tour = new QPushButton(tr("Take a Quick Tour"));
    tour->setObjectName(QStringLiteral("welcomeTourLink"));
    tour->setProperty("role", "link");
    tour->setCursor(Qt::PointingHandCursor);
    tourRow->addWidget(tour);
    // This count is fixed text, while the tour takes its own from tourSteps(). Adding or removing
    // a step there means changing this label as well.
    auto* length = new QLabel(tr("(5 steps, ~2 min)"));
    length->setProperty("role", "hint");
    tourRow->addWidget(length);
    tourRow->addStretch();
    layout->addLayout(tourRow);
    connect(tour, &QPushButton::clicked, this, [this] { choose(Choice::Tour); });
}

// Builds a push button with labels laid out inside it, since a button's own text can't hold an
// icon, a tag, a title and a wrapped note. The caller places the returned button in a layout,
// which gives it a parent.
QWidget* WelcomeDialog::card(
    Choice choice, const QString& icon, const QString& title, const QString& text, bool recommended)
{
    auto* button = new QPushButton;
    // The number is the position in the Choice enum: the examples card is "welcomeCard_0" and the
    // one for starting from scratch "welcomeCard_3". Reordering the enum renames the cards for
    // style sheets or lookups that use these names.
    button->setObjectName(QStringLiteral("welcomeCard_%1").arg(int(choice)));
    button->setProperty("role", "choice");
    // The checked state serves only as the highlight of the recommended card. The others are not
    // checkable, so a click can't leave them highlighted.
    button->setCheckable(recommended);
    button->setChecked(recommended);
    button->setCursor(Qt::PointingHandCursor);
    // A push button sizes to its own text, not to the labels laid inside it: the card asks for
    // the room of its labels and may grow with the row.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The button has no text of its own, so the title is passed on for screen readers.
    button->setAccessibleName(title);
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* glyph = new IconLabel(icon, IconTone::Primary, 24);
    glyph->setObjectName(QStringLiteral("welcomeCardIcon"));
    head->addWidget(glyph);
    head->addStretch();
    if (recommended)
        head->addWidget(form::tag(tr("Recommended for new users"), QStringLiteral("info")));
    layout->addLayout(head);
    auto* name = new QLabel(title);
    name->setProperty("role", "strong");
    layout->addWidget(name);
    layout->addWidget(form::note(text, "secondary"));
    layout->addStretch();
    // The labels cover much of the card and would otherwise be the widgets under the pointer;
    // letting the mouse through makes the whole card react as one button. This has to come after
    // the last label is added, as only labels already inside the button are found.
    for (QLabel* label : button->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setMinimumHeight(layout->sizeHint().height());
    // The highlighted card stays highlighted: a click chooses, it does not toggle.
    connect(button, &QPushButton::clicked, this, [this, button, choice, recommended] {
        // Clicking a checkable button flips it before clicked() is emitted, so the recommended
        // card arrives here unchecked and is checked again. For the other cards the call changes
        // nothing.
        button->setChecked(recommended);
        choose(choice);
    });
    return button;
}

// The dialog is hidden before the signal goes out, so a receiver that opens another window does
// not do so behind a modal dialog still on show.
void WelcomeDialog::choose(Choice choice)
{
    hide();
    Q_EMIT chosen(choice);
}

// QDialog calls this for Escape and for a close request. Going through choose() instead of the
// base method makes a dismissal reach the receiver as a choice like the others.
void WelcomeDialog::reject()
{
    choose(Choice::Dismissed);
}

} // namespace brindlet
