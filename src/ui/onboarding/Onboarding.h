#pragma once

#include "ui/onboarding/WelcomeDialog.h"

#include <QObject>

#include <memory>

class QWidget;

namespace brindlet {

class AppCore;
class ProgramSettings;
class QuickTour;
class SendController;

/// What greets a new user: the welcome dialog on the first run, the quick tour and the example
/// collection with its first send. The three onboarding flags of the store follow the lasting
/// marks of the program's settings file, which win at start.
class Onboarding final : public QObject {
    Q_OBJECT
public:
    /// How long the first run waits before greeting, and the examples before their first send.
    static constexpr int kWelcomeDelayMs = 500;
    static constexpr int kAutoSendDelayMs = 500;

    /// `window` parents the dialogs; `core` and `sends` must outlive this object.
    Onboarding(
        AppCore& core, SendController& sends, std::unique_ptr<ProgramSettings> settings, QWidget* window);
    ~Onboarding() override;

    /// The program's settings file, which also holds the examples' and diagnostics' addresses.
    ProgramSettings& settings() { return *m_settings; }

    /// Takes the marks into the store and, on a first run, greets after a moment.
    void start();

    /// No welcome seen yet and no collection.
    bool isFirstRun() const;
    bool hasSeenWelcome() const;
    bool hasSeenTour() const;
    bool hasLoadedExamples() const;

    void completeWelcome();
    void completeTour();
    void markExamplesLoaded();
    void resetAllOnboarding();
    /// Show the dialogs whatever the flags say.
    void forceShowWelcome();
    void forceShowTour();
    /// Adds the examples, opens "Get All Posts" and sends it shortly after.
    void loadExamples();

    WelcomeDialog* welcomeDialog() const { return m_welcome; }
    QuickTour* tour() const { return m_tour; }

private:
    void onWelcomeChoice(WelcomeDialog::Choice choice);
    void info(const QString& text);

    AppCore& m_core;
    SendController& m_sends;
    std::unique_ptr<ProgramSettings> m_settings;
    // Children of the window, like this object, which is made first and so goes first.
    WelcomeDialog* m_welcome;
    QuickTour* m_tour;
};

} // namespace brindlet
