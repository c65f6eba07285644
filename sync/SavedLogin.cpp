#include "sync/SavedLogin.h"

#include "platform/Boxes.h"
#include "platform/SecretStore.h"
#include "sync/Base64.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

const char* const StoredPrefix = "gcm1:";
const char* const KeyName = "league-login-key";
const char* const UnreadablePasswordText =
    "The saved password cannot be read: the desktop's keyring (Secret Service) is not available or holds another "
    "key. Type the password to use it; the saved one is kept until you change it.";
const char* const NoKeyringText =
    "The password cannot be saved: the desktop's keyring (Secret Service) is not available. Only the user name is "
    "saved.";
// The key length is fixed by AES-256. Sealing adds 28 bytes to the password: 10 bytes become 38,
// which is 52 Base64 characters, or 57 with the prefix. The longest password that fits the
// 8192-wide column is therefore 6110 bytes.
constexpr int KeyBytes = 32, NonceBytes = 12, TagBytes = 16;

std::vector<FieldDef> loginColumns()
{
    return {{"User", FieldKind::Text, LoginUserWidth}, {"Pass", FieldKind::Text, LoginPassWidth}};
}

// The key for the run. A service that could not be reached is not asked
// again: each keystroke while ticked saves, and must not wait on it.
struct KeyCache {
    // Set only after a lookup has returned. Together with an empty key it means that no usable key
    // was found, so the store is not searched again.
    bool looked = false;
    // Once set, loginKey raises at once with the text kept below, until ForgetLoginKey clears it.
    bool unavailable = false;
    std::string unavailableText;
    std::optional<std::string> key;  // raw bytes
};
KeyCache& keyCache()
{
    static KeyCache cache;
    return cache;
}

std::string hex(const std::string& bytes)
{
    // The loop variable is unsigned so that the shift gives 0 to 15; a negative char would index
    // outside the digits. Byte 175 becomes "af".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Accepts exactly 64 lower-case hex digits, as hex writes them. Anything else gives nothing, which
// loginKey treats like a missing key.
std::optional<std::string> unhex(const std::string& text)
{
    if (text.size() != 2 * KeyBytes) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        auto value = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// Raises ESecretStoreUnavailable; with create, makes and stores a key when none exists.
std::optional<std::string> loginKey(bool create)
{
    KeyCache& cache = keyCache();
    if (cache.unavailable) throw ESecretStoreUnavailable(cache.unavailableText);
    try {
        if (!cache.looked) {
            const std::optional<std::string> stored = LookupSecret(KeyName);
            // Stays false when the lookup raises; the unavailable flag covers that case.
            cache.looked = true;
            if (stored) cache.key = unhex(*stored);
        }
        if (!cache.key && create) {
            std::string key(KeyBytes, '\0');
            if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KeyBytes) != 1)
                throw Exception("No random key could be made");
            // Stored before it is cached: if the store refuses the key, no password gets sealed
            // under a key that would be lost at exit.
            StoreSecret(KeyName, "League login key", hex(key));
            cache.key = key;
        }
    } catch (const ESecretStoreUnavailable& e) {
        // Only this exception is remembered. Any other failure passes through and leaves the next
        // call free to try again.
        cache.unavailable = true;
        cache.unavailableText = e.Message;
        throw;
    }
    return cache.key;
}

// Every byte, zeros included; nothing for text that is not padded Base64.
std::optional<std::string> strictBase64(const std::string& encoded)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Empty text passes this test and gives an empty result, not a failure.
    if (encoded.size() % 4 != 0) return std::nullopt;
    std::string raw;
    for (size_t i = 0; i < encoded.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char ch = encoded[i + k];
            const auto at = alphabet.find(ch);
            if (ch == '=') ++pad;
            else if (at == std::string::npos || pad) return std::nullopt;
            // Four characters of 6 bits fill 24 bits, a pad counting as zero. "TQ==" has the
            // values 19 and 16, so the top byte is 77, the letter M, and the two pads drop the
            // other two bytes.
            v = v << 6 | (ch == '=' ? 0u : static_cast<unsigned>(at));
        }
        // Padding may take at most two places, and only in the last group.
        if (pad > 2 || (pad && i + 4 != encoded.size())) return std::nullopt;
        raw += static_cast<char>(v >> 16 & 255);
        if (pad < 2) raw += static_cast<char>(v >> 8 & 255);
        if (pad < 1) raw += static_cast<char>(v & 255);
    }
    return raw;
}

// Frees the context on every way out, exceptions included. Creation can fail and leave ctx null,
// so users test it before the first call.
struct CipherGuard {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherGuard() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

// Drops the remembered failure as well as the key, so the next use asks the secret store afresh.
void ForgetLoginKey()
{
    keyCache() = KeyCache{};
}

std::string ProtectPassword(const std::string& password)
{
    // With create set, loginKey either returns a key or raises, so the optional holds a value
    // here.
    const std::string key = *loginKey(true);
    // A fresh nonce for each save is essential: GCM loses its protection when one key and nonce
    // pair seals two texts.
    std::string nonce(NonceBytes, '\0');
    if (RAND_bytes(bytes(nonce), NonceBytes) != 1) throw Exception("No random nonce could be made");
    CipherGuard c;
    // GCM output is as long as its input, so the buffer gets its final size at once.
    std::string sealed(password.size(), '\0');
    int length = 0, tail = 0;
    const int prefixLength = static_cast<int>(std::char_traits<char>::length(StoredPrefix));
    // The prefix is authenticated with the text, so the version cannot be swapped.
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(StoredPrefix),
                          prefixLength) != 1 ||
        EVP_EncryptUpdate(c.ctx, bytes(sealed), &length, bytes(password), static_cast<int>(password.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, bytes(sealed) + length, &tail) != 1)
        throw Exception("The password could not be encrypted");
    // The tag exists only after the final encryption step has run.
    std::string tag(TagBytes, '\0');
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TagBytes, bytes(tag)) != 1)
        throw Exception("The password could not be encrypted");
    return StoredPrefix + EncodeBase64(nonce + sealed + tag);
}

std::optional<std::string> UnprotectPassword(const std::string& stored)
{
    const std::string prefix = StoredPrefix;
    if (stored.rfind(prefix, 0) != 0) return DecodeBase64(stored);  // the older form
    std::optional<std::string> key;
    try {
        // Never creates a key here, since a new one could not open text sealed under another.
        key = loginKey(false);
    } catch (const ESecretStoreUnavailable&) {
        return std::nullopt;
    }
    if (!key) return std::nullopt;
    const std::string encoded = stored.substr(prefix.size());
    // DecodeBase64 stops at a zero byte, which nonce and ciphertext may hold.
    const std::optional<std::string> decoded = strictBase64(stored.substr(prefix.size()));
    if (!decoded) return std::nullopt;
    const std::string& raw = *decoded;
    // 28 bytes are the least possible, a nonce and a tag around an empty password. The check also
    // keeps the subtraction below from wrapping round.
    if (raw.size() < static_cast<size_t>(NonceBytes + TagBytes)) return std::nullopt;
    const std::string nonce = raw.substr(0, NonceBytes);
    const std::string sealed = raw.substr(NonceBytes, raw.size() - NonceBytes - TagBytes);
    std::string tag = raw.substr(raw.size() - TagBytes);
    CipherGuard c;
    // The bytes written here are unproven until the final step has compared the tag, so they leave
    // the function only after that succeeds.
    std::string password(sealed.size(), '\0');
    int length = 0, tail = 0;
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, bytes(*key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(StoredPrefix),
                          static_cast<int>(prefix.size())) != 1 ||
        EVP_DecryptUpdate(c.ctx, bytes(password), &length, bytes(sealed), static_cast<int>(sealed.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TagBytes, bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, bytes(password) + length, &tail) != 1)
        return std::nullopt;  // another key, or the text was changed
    return password;
}

SavedLogin::SavedLogin(std::string appDir) : UserDataSet("UserDataSet", loginColumns()), appDir_(std::move(appDir))
{
}

void SavedLogin::openEmpty()
{
    // A blank table's bytes bring the two column definitions along, so loading them replaces both
    // the structure and the records of UserDataSet.
    TClientDataSet empty("UserDataSet", loginColumns());
    UserDataSet.loadFromBytes(empty.saveToBytes());
    UserDataSet.SetLogChanges(false);
}

void SavedLogin::FormShow(LoginControls& controls)
{
    // Filling the edits runs their change handlers, which would rewrite the
    // store once per step, once with the stored form itself taken for the
    // password (too long for the column when the password is long). The
    // rewrites wait and the last state is saved once, as the steps leave it.
    deferSaves_ = true;
    savePending_ = false;
    keptPass_.reset();
    try {
        UserDataSet.EmptyDataSet();
        UserDataSet.LoadFromFile(appDir_ + "\\Weblogin.xml");
        UserDataSet.First();
        if (!UserDataSet.Eof()) {
            // Read both before the edits change.
            const std::string user = UserDataSet.FieldByName("User").GetAsString();
            const std::string pass = UserDataSet.FieldByName("Pass").GetAsString();
            controls.SetUsername(user);
            controls.SetPassword(pass);
            if (!controls.Username().empty()) {
                controls.SetTicked(true);
                const std::optional<std::string> password = UnprotectPassword(pass);
                controls.SetPassword(password.value_or(""));
                if (!password) keptPass_ = pass;
            } else {
                controls.SetTicked(false);
            }
        }
    } catch (const std::exception&) {
        if (!UserDataSet.Active()) openEmpty();
        ShowSystemMessage("Error while loading file!");
    }
    deferSaves_ = false;
    if (savePending_) save(controls);
    if (keptPass_ && !toldUnreadable_) {
        toldUnreadable_ = true;
        ShowMessage(UnreadablePasswordText);
    }
    // A login shown ticked is the tick's: without a keyring the password
    // typed next is not saved, and the operator hears it now.
    if (controls.Ticked() && !toldNoKeyring_ && !keyringReachable()) {
        toldNoKeyring_ = true;
        ShowMessage(NoKeyringText);
    }
}

bool SavedLogin::keyringReachable()
{
    try {
        loginKey(true);
        return true;
    } catch (const ESecretStoreUnavailable&) {
        return false;
    } catch (const std::exception&) {
        // No key could be made: the password's own save tells it.
        return true;
    }
}

void SavedLogin::CheckBox1Click(const LoginControls& controls)
{
    save(controls);
    // Told at the tick, never between the keys of a password being typed.
    if (controls.Ticked() && !deferSaves_ && !toldNoKeyring_ && !keyringReachable()) {
        toldNoKeyring_ = true;
        ShowMessage(NoKeyringText);
    }
}

void SavedLogin::save(const LoginControls& controls)
{
    if (deferSaves_) {
        savePending_ = true;
        return;
    }
    // A login with "?" in place of letters would be saved as if typed; the
    // refusal is told when the login is sent.
    if (controls.Ticked() && !controls.Representable()) return;
    if (!controls.Ticked()) keptPass_.reset();
    // Always the two designed columns, whatever the loaded store held.
    openEmpty();
    try {
        std::string user, pass;
        if (controls.Ticked()) {
            user = controls.Username();
            const std::string password = controls.Password();
            if (password.empty() && keptPass_) {
                pass = *keptPass_;
            } else if (!password.empty()) {
                try {
                    pass = ProtectPassword(password);
                } catch (const ESecretStoreUnavailable&) {
                    // Only the user name is saved, as the tick told.
                }
            }
        }
        // Too long for its column: refused, never cut.
        if (user.size() > static_cast<size_t>(LoginUserWidth) || pass.size() > static_cast<size_t>(LoginPassWidth))
            throw Exception("The login is too long for the store");
        UserDataSet.Append();
        UserDataSet.FieldByName("User").SetAsString(user);
        UserDataSet.FieldByName("Pass").SetAsString(pass);
        UserDataSet.SaveToFile(appDir_ + "\\Weblogin.xml");
    } catch (const std::exception&) {
        ShowSystemMessage("Could not save file!");
    }
}

void SavedLogin::UsernameChange(const LoginControls& controls)
{
    if (controls.Ticked()) save(controls);
}

void SavedLogin::PasswordChange(const LoginControls& controls)
{
    // The operator's own edit replaces the saved password, even by nothing.
    if (!deferSaves_) keptPass_.reset();
    if (controls.Ticked()) save(controls);
}
