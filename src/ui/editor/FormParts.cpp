/*
 * Builds the labelled fields, boxes, tags and note lines that forms are made of, and sizes stacked
 * pages. The widgets are created without a parent, so the caller has to put them in a layout.
 * Typing in a field merely marks it as touched; the required message changes when show is called,
 * so show has to be called after an edit too.
 */
#include "ui/editor/FormParts.h"

#include "ui/ThemedIconEngine.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet::form {

void Field::show(const QString& text) const
{
    // setText would move the cursor to the end, so text that came from this field is not written
    // back.
    if (edit->text() != text)
        edit->setText(text);
    // setText does not raise textEdited, so a form filled with an empty value starts without the
    // message.
    required->setVisible(text.isEmpty() && edit->property("touched").toBool());
}

Field field(const QString& objectName, const QString& label, const QString& placeholder,
    const QString& requiredMessage, bool secret, const QString& help)
{
    Field result;
    result.container = new QWidget;
    auto* layout = column(4);
    result.container->setLayout(layout);
    auto* title = new QLabel(label);
    title->setProperty("role", "fieldLabel");
    layout->addWidget(title);
    result.edit = new QLineEdit;
    result.edit->setObjectName(objectName);
    result.edit->setPlaceholderText(placeholder);
    title->setBuddy(result.edit);
    layout->addWidget(result.edit);
    if (secret) {
        result.edit->setEchoMode(QLineEdit::Password);
        QAction* toggle = result.edit->addAction(
            ThemedIconEngine::icon(QStringLiteral("eye"), IconTone::Secondary), QLineEdit::TrailingPosition);
        toggle->setObjectName(objectName + QStringLiteral("Toggle"));
        toggle->setToolTip(QObject::tr("Show"));
        // The action belongs to the field, so the captured pointers live as long as the
        // connection. The echo mode is the state, and hidden tells how it was before the click, so
        // the icon and tooltip describe the next click.
        QObject::connect(toggle, &QAction::triggered, result.edit, [edit = result.edit, toggle] {
            const bool hidden = edit->echoMode() == QLineEdit::Password;
            edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
            toggle->setIcon(ThemedIconEngine::icon(
                hidden ? QStringLiteral("eye-off") : QStringLiteral("eye"), IconTone::Secondary));
            toggle->setToolTip(hidden ? QObject::tr("Hide") : QObject::tr("Show"));
        });
    }
    result.required = note(requiredMessage, "fieldError");
    result.required->setObjectName(objectName + QStringLiteral("Required"));
    // Hidden explicitly, since a child not hidden this way would appear together with its
    // container.
    result.required->hide();
    layout->addWidget(result.required);
    if (!help.isEmpty())
        layout->addWidget(note(help, "hint"));
    QObject::connect(result.edit, &QLineEdit::textEdited, result.edit,
        [edit = result.edit] { edit->setProperty("touched", true); });
    return result;
}

QWidget* box(const QString& kind, const QString& heading, const QString& text, const QString& objectName)
{
    auto* frame = new QWidget;
    frame->setObjectName(objectName);
    frame->setProperty("box", kind);
    frame->setAttribute(Qt::WA_StyledBackground);
    auto* layout = column(2);
    layout->setContentsMargins(12, 8, 12, 8);
    frame->setLayout(layout);
    if (!heading.isEmpty()) {
        auto* title = new QLabel(heading);
        title->setProperty("role", "boxHeading");
        layout->addWidget(title);
    }
    if (!text.isEmpty()) {
        auto* body = note(text, nullptr);
        body->setProperty("role", "boxText");
        layout->addWidget(body);
    }
    return frame;
}

QLabel* tag(const QString& text, const QString& kind)
{
    auto* label = new QLabel(text);
    label->setProperty("role", "tag");
    label->setProperty("tone", kind);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QLabel* note(const QString& text, const char* role)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (role)
        label->setProperty("role", role);
    return label;
}

void showPage(QStackedWidget* stack, int index)
{
    if (stack->currentIndex() == index
        && stack->currentWidget()->sizePolicy().verticalPolicy() != QSizePolicy::Ignored)
        return;
    // A stack asks for the size of its largest page but counts an ignored dimension as 0. With
    // pages 40 and 200 high, switching from the second to the first makes the second Ignored, and
    // the stack asks for 40 instead of 200.
    for (int i = 0; i < stack->count(); ++i) {
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack->widget(i)->setSizePolicy(policy, policy);
    }
    stack->setCurrentIndex(index);
    stack->updateGeometry();
}

// The layout has no parent yet; it belongs to the widget whose setLayout receives it.
QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace brindlet::form
