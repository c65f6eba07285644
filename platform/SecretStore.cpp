#include "platform/SecretStore.h"

#include <libsecret/secret.h>

namespace {

std::shared_ptr<SecretBackend>& testBackend()
{
    static std::shared_ptr<SecretBackend> backend;
    return backend;
}

const SecretSchema* schema()
{
    static const SecretSchema* s = secret_schema_new("org.ravelon.Secret", SECRET_SCHEMA_NONE, "name",
                                                     SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return s;
}

[[noreturn]] void unavailable(GError* error)
{
    std::string text = "The desktop's keyring (Secret Service) cannot be reached";
    if (error) {
        text += ": ";
        text += error->message;
        g_error_free(error);
    }
    throw ESecretStoreUnavailable(text);
}

}  // namespace

void setSecretBackendForTests(std::shared_ptr<SecretBackend> backend)
{
    testBackend() = std::move(backend);
}

std::optional<std::string> LookupSecret(const std::string& name)
{
    if (auto backend = testBackend()) return backend->lookup(name);
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) unavailable(error);
    if (!value) return std::nullopt;
    std::string result(value);
    secret_password_free(value);
    return result;
}

void StoreSecret(const std::string& name, const std::string& label, const std::string& value)
{
    if (auto backend = testBackend()) return backend->store(name, label, value);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       value.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error || !stored) unavailable(error);
}
