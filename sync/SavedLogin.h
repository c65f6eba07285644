#pragma once
// The saved league login: the login store AppDir + "\Weblogin.xml", one record
// of the login table UserDataSet (text columns "User" 255 and "Pass" 8192), and
// the synchronisation window's four handlers that read and write it.
//
// The password is kept as "gcm1:" + Base64 of nonce, AES-256-GCM ciphertext and
// tag, under one random per-user key that lives in the desktop's Secret
// Service. A store that holds the older Base64 form is still read, and holds
// the new form after its next save.
#include "data/ClientDataSet.h"

#include <optional>
#include <string>

// What the handlers need of the window. As the window's own controls do,
// setting an edit to a different text must run its change handler, and
// changing the tick must run CheckBox1Click.
class LoginControls {
public:
    virtual ~LoginControls() = default;
    virtual std::string Username() const = 0;
    virtual std::string Password() const = 0;
    virtual bool Ticked() const = 0;
    // False while either edit holds a character the code page lacks, which
    // Username() and Password() hand over as "?".
    virtual bool Representable() const = 0;
    virtual void SetUsername(const std::string& text) = 0;
    virtual void SetPassword(const std::string& text) = 0;
    virtual void SetTicked(bool ticked) = 0;
};

class SavedLogin {
public:
    explicit SavedLogin(std::string appDir);

    // OnShow: loads the store and fills the edits and the tick from it; a
    // failure shows "Error while loading file!" and leaves the table open and
    // empty with its two columns. The rewrites that filling the edits causes
    // while ticked are made once, at the end, with what the edits then hold.
    // A saved password that cannot be turned back leaves the edit empty, is
    // kept in the store until the operator edits the password or unticks,
    // and the message dialog says so once.
    void FormShow(LoginControls& controls);
    // OnClick of CheckBox1: rewrites the store from the edits (ticked) or with
    // two empty values; a failure, a value too long for its column included,
    // shows "Could not save file!". While ticked with text that is not
    // representable the store is left as it is, and nothing is shown. Without
    // a reachable Secret Service the user name is saved without the password;
    // the message dialog says so once, at a tick (or a showing that ticks),
    // never while a password is typed.
    void CheckBox1Click(const LoginControls& controls);
    // OnChange of the two edits: CheckBox1Click's save while the box is
    // ticked; they show no notice of a missing keyring.
    void UsernameChange(const LoginControls& controls);
    void PasswordChange(const LoginControls& controls);

    TClientDataSet UserDataSet;

private:
    void openEmpty();
    // The store rewritten from the edits, as CheckBox1Click does.
    void save(const LoginControls& controls);
    // False without a reachable Secret Service; makes the key at first use.
    bool keyringReachable();
    std::string appDir_;
    bool toldNoKeyring_ = false;
    bool toldUnreadable_ = false;
    // The stored form that could not be turned back, while the empty
    // password edit stands for it.
    std::optional<std::string> keptPass_;
    bool deferSaves_ = false;   // while FormShow fills the edits
    bool savePending_ = false;
};

inline constexpr int LoginUserWidth = 255;
inline constexpr int LoginPassWidth = 8192;

// The stored form of a password; raises ESecretStoreUnavailable without a
// reachable Secret Service (the key is made there at the first use).
std::string ProtectPassword(const std::string& password);
// The password back from its stored form, or from the older Base64 form;
// nothing when it cannot be turned back (no key, another user's key, damage).
std::optional<std::string> UnprotectPassword(const std::string& stored);
// The key is looked up once per run; tests that swap the secret backend forget it.
void ForgetLoginKey();
