#pragma once

#include "core/model/Request.h"
#include "ui/editor/FormParts.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace brindlet {

class Store;
class ToggleSwitch;
struct State;

/// The authentication of the draft: the summary of what will be sent, the scheme and its
/// form, and the API key that can be added to any scheme. Every change writes the whole record.
class AuthTab final : public QWidget {
    Q_OBJECT
public:
    explicit AuthTab(Store& store, QWidget* parent = nullptr);
    void refresh(const State& state);

private:
    QWidget* buildBasicForm();
    QWidget* buildBearerForm();
    QWidget* buildOAuth2Form();
    /// The user name and password form of Digest and NTLM, which edits `member` of the auth.
    QWidget* buildChallengeForm(const QString& prefix, const QString& title, const QString& note,
        OptionalBox<BasicAuth> AuthConfig::*member, form::Field& username, form::Field& password);
    QWidget* buildAwsForm();
    QWidget* buildApiKeySection();
    /// Writes the draft's auth after `change`.
    void edit(const std::function<void(AuthConfig&)>& change);
    void showSummary(const std::vector<std::string>& tags);

    Store& m_store;
    QHBoxLayout* m_summaryTags;
    std::vector<std::string> m_summaryShown;
    std::map<std::string, QAbstractButton*> m_typeButtons;
    QLabel* m_warning;
    QStackedWidget* m_forms;
    std::map<std::string, int> m_formPages;

    std::map<std::string, QAbstractButton*> m_basicModes;
    QLabel* m_basicModeHelp;
    QWidget* m_credentials;
    QWidget* m_encoded;
    QLabel* m_basicInfoHeader;
    form::Field m_username;
    form::Field m_password;
    form::Field m_basicToken;
    form::Field m_bearerToken;
    form::Field m_accessToken;
    QComboBox* m_tokenType;
    QLabel* m_oauthInfoHeader;
    form::Field m_digestUsername;
    form::Field m_digestPassword;
    form::Field m_ntlmUsername;
    form::Field m_ntlmPassword;
    form::Field m_awsAccessKey;
    form::Field m_awsSecretKey;
    form::Field m_awsRegion;
    form::Field m_awsService;
    form::Field m_awsSessionToken;

    ToggleSwitch* m_apiKeySwitch;
    QLabel* m_apiKeyState;
    QLabel* m_apiKeyTag;
    QWidget* m_apiKeyOn;
    QLabel* m_apiKeyOff;
    QWidget* m_apiKeyEmpty;
    form::Field m_apiKeyName;
    form::Field m_apiKeyValue;
    QComboBox* m_apiKeyIn;
    QLabel* m_apiKeyInfo;
};

} // namespace brindlet
