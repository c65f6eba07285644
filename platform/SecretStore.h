#pragma once
// Per-user secrets kept by the desktop's Secret Service (libsecret): the
// keyring unlocked with the user's login. Calls block; a missing or
// unreachable service raises ESecretStoreUnavailable.
#include "platform/Errors.h"

#include <memory>
#include <optional>
#include <string>

class ESecretStoreUnavailable : public Exception { using Exception::Exception; };

// name identifies the secret among this program's own; value is text.
std::optional<std::string> LookupSecret(const std::string& name);
void StoreSecret(const std::string& name, const std::string& label, const std::string& value);

// Test seam: a backend in place of the Secret Service; null restores it.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    virtual std::optional<std::string> lookup(const std::string& name) = 0;
    virtual void store(const std::string& name, const std::string& label, const std::string& value) = 0;
};
void setSecretBackendForTests(std::shared_ptr<SecretBackend> backend);
