/*
 * Decides when the welcome dialog, the tour and the example data come into play, and remembers
 * which of them the user has been through. Each of the three marks exists twice: in the settings,
 * which last between runs, and in the store's UI state, which the query methods read. start()
 * brings the store into line with the settings, and later changes are written to both. The welcome
 * dialog's choice leads to loading the examples, starting the tour or showing a notice.
 */
#include "ui/onboarding/Onboarding.h"

#include "core/runtime/Notifier.h"
#include "core/state/Logger.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/SendController.h"
#include "ui/onboarding/ExampleData.h"
#include "ui/onboarding/ProgramSettings.h"
#include "ui/onboarding/QuickTour.h"

#include <QTimer>

namespace brindlet {

namespace {

// The state may hold no onboarding record yet; default flags stand in for it.
OnboardingFlags flagsOf(const UiState& ui)
{
    return ui.onboarding.value_or(OnboardingFlags {});
}

} // namespace

Onboarding::Onboarding(
    AppCore& core, SendController& sends, std::unique_ptr<ProgramSettings> settings, QWidget* window)
    : QObject(window)
    , m_core(core)
    , m_sends(sends)
    , m_settings(std::move(settings))
    , m_welcome(new WelcomeDialog(window))
    , m_tour(new QuickTour(window))
{
    connect(m_welcome, &WelcomeDialog::chosen, this, &Onboarding::onWelcomeChoice);
    connect(m_tour, &QuickTour::completed, this, &Onboarding::completeTour);
}

// Defined here because destroying a std::unique_ptr needs the complete ProgramSettings type, which
// this file includes.
Onboarding::~Onboarding() = default;

void Onboarding::start()
{
    Store& store = m_core.store();
    // A copy, so the dispatches below do not alter the values still to be compared.
    const OnboardingFlags flags = flagsOf(store.state().ui);
    // The settings file is the lasting copy: where the two differ, it wins.
    if (const bool seen = m_settings->mark(ProgramSettings::kHasSeenWelcome); seen != flags.hasSeenWelcome)
        store.dispatch(ops::ui::SetHasSeenWelcome { seen });
    if (const bool seen = m_settings->mark(ProgramSettings::kHasSeenTour); seen != flags.hasSeenTour)
        store.dispatch(ops::ui::SetHasSeenTour { seen });
    if (const bool loaded = m_settings->mark(ProgramSettings::kHasLoadedExamples);
        loaded != flags.hasLoadedExamples)
        store.dispatch(ops::ui::SetHasLoadedExamples { loaded });
    // Comes after the three marks are aligned, because isFirstRun() reads the store and would
    // otherwise judge by outdated flags.
    if (isFirstRun())
        QTimer::singleShot(kWelcomeDelayMs, this, [this] {
            // Checked again because things can change during the delay: a collection may have been
            // added, or the welcome may already be open. With this object as the timer's context,
            // the call is dropped if it is destroyed first.
            if (isFirstRun() && !m_welcome->isVisible())
                forceShowWelcome();
        });
}

bool Onboarding::isFirstRun() const
{
    // Both conditions are needed, so someone who already has collections is not greeted even when
    // the mark is missing.
    return !hasSeenWelcome() && m_core.store().state().collection.collections.empty();
}

bool Onboarding::hasSeenWelcome() const
{
    return flagsOf(m_core.store().state().ui).hasSeenWelcome;
}
bool Onboarding::hasSeenTour() const
{
    return flagsOf(m_core.store().state().ui).hasSeenTour;
}
bool Onboarding::hasLoadedExamples() const
{
    return flagsOf(m_core.store().state().ui).hasLoadedExamples;
}

void Onboarding::completeWelcome()
{
    m_settings->setMark(ProgramSettings::kHasSeenWelcome);
    m_core.store().dispatch(ops::ui::SetHasSeenWelcome { true });
    m_welcome->hide();
}

void Onboarding::completeTour()
{
    m_settings->setMark(ProgramSettings::kHasSeenTour);
    m_core.store().dispatch(ops::ui::SetHasSeenTour { true });
    m_tour->hide();
    m_core.notifier().notify(
        { NoticeKind::Success, tr("Tour complete! Start exploring Brindlet.").toStdString() });
}

void Onboarding::markExamplesLoaded()
{
    m_settings->setMark(ProgramSettings::kHasLoadedExamples);
    m_core.store().dispatch(ops::ui::SetHasLoadedExamples { true });
}

// Collections are not removed here. While any remain, isFirstRun() stays false, so the welcome
// does not come up by itself at the next start.
void Onboarding::resetAllOnboarding()
{
    m_settings->removeMark(ProgramSettings::kHasSeenWelcome);
    m_settings->removeMark(ProgramSettings::kHasSeenTour);
    m_settings->removeMark(ProgramSettings::kHasLoadedExamples);
    m_core.store().dispatch(ops::ui::ResetOnboarding {});
    m_welcome->hide();
    m_tour->hide();
}

// Ignores the marks. Raising and activating bring the dialog to the front if it is already open
// behind something.
void Onboarding::forceShowWelcome()
{
    m_welcome->show();
    m_welcome->raise();
    m_welcome->activateWindow();
}

void Onboarding::forceShowTour()
{
    m_tour->start();
}

void Onboarding::loadExamples()
{
    try {
        const Environment environment = exampleEnvironment(
            m_settings->jsonPlaceholderUrl().toStdString(), m_settings->httpbinUrl().toStdString());
        // The qualification is required: inside the class, the plain name would find this member
        // function instead of the free one.
        brindlet::loadExamples(m_core.store(), environment);
    } catch (const std::exception& failure) {
        m_core.logger().error("Failed to load examples:", { failure.what() });
        m_core.notifier().notify(
            { NoticeKind::Error, tr("Failed to load example collection").toStdString() });
        return;
    }
    // Reached only when nothing was thrown, so a failed load leaves the mark unset and sends no
    // request.
    markExamplesLoaded();
    // Sending waits a moment after the draft has been loaded. The send controller is the context,
    // so the call lapses if it is destroyed before then.
    QTimer::singleShot(kAutoSendDelayMs, &m_sends, &SendController::sendExample);
}

void Onboarding::onWelcomeChoice(WelcomeDialog::Choice choice)
{
    // Runs before the switch so that every choice, including Dismissed, counts as having seen the
    // welcome, and so that the dialog is gone before the tour starts.
    completeWelcome();
    switch (choice) {
    case WelcomeDialog::Choice::Examples:
        loadExamples();
        break;
    case WelcomeDialog::Choice::Postman:
        info(tr("Use Import in the sidebar to import Postman collections."));
        break;
    case WelcomeDialog::Choice::Git:
        info(tr("Use Import → Folder (Git) in the sidebar to import from a folder/Git repository."));
        break;
    case WelcomeDialog::Choice::Scratch:
        info(tr("Welcome! Create your first collection from the sidebar."));
        break;
    case WelcomeDialog::Choice::Tour:
        forceShowTour();
        break;
    case WelcomeDialog::Choice::Dismissed:
        break;
    }
}

void Onboarding::info(const QString& text)
{
    m_core.notifier().notify({ NoticeKind::Info, text.toStdString() });
}

} // namespace brindlet
