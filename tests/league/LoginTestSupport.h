#pragma once
// The synchronisation window's login controls as the saved login sees them:
// setting an edit to a different text runs its change handler and changing
// the tick runs CheckBox1Click, as the real controls do.
#include "platform/SecretStore.h"
#include "sync/SavedLogin.h"

#include <map>

class LoginWindow : public LoginControls {
public:
    explicit LoginWindow(SavedLogin& login) : login_(login) {}
    std::string Username() const override { return user; }
    std::string Password() const override { return pass; }
    bool Ticked() const override { return ticked; }
    bool Representable() const override { return representable; }
    void SetUsername(const std::string& text) override
    {
        if (text == user) return;
        user = text;
        login_.UsernameChange(*this);
    }
    void SetPassword(const std::string& text) override
    {
        if (text == pass) return;
        pass = text;
        login_.PasswordChange(*this);
    }
    void SetTicked(bool on) override
    {
        if (on == ticked) return;
        ticked = on;
        login_.CheckBox1Click(*this);
    }
    // The operator types a whole text, one change per character.
    void typeUsername(const std::string& text)
    {
        for (char c : text) SetUsername(user + c);
    }
    void typePassword(const std::string& text)
    {
        for (char c : text) SetPassword(pass + c);
    }
    std::string user, pass;
    bool ticked = false;
    // False stands for an edit holding a character the code page lacks.
    bool representable = true;

private:
    SavedLogin& login_;
};

// A Secret Service in memory; unavailable when told so.
class MemorySecrets : public SecretBackend {
public:
    std::optional<std::string> lookup(const std::string& name) override
    {
        ++lookups;
        if (!available) throw ESecretStoreUnavailable("no service");
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void store(const std::string& name, const std::string&, const std::string& value) override
    {
        if (!available) throw ESecretStoreUnavailable("no service");
        ++stores;
        values[name] = value;
    }
    bool available = true;
    int lookups = 0, stores = 0;
    std::map<std::string, std::string> values;
};
