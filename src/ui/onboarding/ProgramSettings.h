#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace brindlet {

/// The program's own small settings file, "brindlet.ini" in the data folder: the lasting copy
/// of the onboarding marks and the addresses the examples and the diagnostics use. Without a
/// data folder the values live in memory only.
class ProgramSettings final {
public:
    static constexpr const char* kHasSeenWelcome = "brindlet_has_seen_welcome";
    static constexpr const char* kHasSeenTour = "brindlet_has_seen_tour";
    static constexpr const char* kHasLoadedExamples = "brindlet_has_loaded_examples";

    explicit ProgramSettings(const std::optional<std::string>& dataDir);
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    /// A mark is set when its key holds the text "true"; anything else, or nothing, is unset.
    bool mark(const char* key) const;
    void setMark(const char* key);
    void removeMark(const char* key);

    /// Base addresses, with the public services as defaults.
    QString jsonPlaceholderUrl() const;
    QString httpbinUrl() const;
    /// The echo service the diagnostics call ("/get", "/headers", "/post").
    QString diagnosticsEchoUrl() const;
    /// The well-known HTTPS site whose certificate the diagnostics check.
    QString diagnosticsTlsUrl() const;

    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);

private:
    std::unique_ptr<QSettings> m_file;
    QVariantMap m_memory;
};

} // namespace brindlet
