/*
 * Looks up texts, sprites and fonts by key in the table of the current language, and tells
 * registered widgets to refresh when the language changes. All state is static; the table is
 * loaded by Init, or by the first lookup if Init has not run. Init also resets the language to the
 * default and saves that, so a caller who wants the saved choice reads StoredLanguage before Init,
 * passes it to StartLanguage once the table is loaded, and hands the result to ChangeLanguage.
 */
#include "game/localization/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/core/ContentReader.h"
#include "game/localization/LocalizedText.h"

namespace skylane {
using engine::Log;

// The three widget lists hold plain pointers and own nothing, so a widget has to be removed before
// it is destroyed.
std::vector<LocalizedText*> Localization::_texts;
std::vector<LocalizedImg*> Localization::_imgs;
std::vector<LocalizedUGUIPro*> Localization::_uguiPros;
// A vector rather than a map: its order is the one Languages reports, and it decides which
// regional variant is found first.
std::vector<std::pair<std::string, LocalizationTable::Phrases>> Localization::_phrases;
std::string Localization::_language = Localization::DefaultLanguage;
bool Localization::_built = false;
// Set when loading fails, so that later lookups do not read and parse the file again each time; an
// explicit Init still retries.
bool Localization::_failed = false;
TableProblem Localization::_lastError;

namespace {
std::optional<std::string>& ResourceOverride() {
    static std::optional<std::string> text;
    return text;
}
// Keyed by the name found in the table, not by the lookup key. A function-local static exists from
// its first use, so registration does not depend on start-up order.
std::map<std::string, std::shared_ptr<engine::Sprite>>& Sprites() {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> m;
    return m;
}
std::map<std::string, std::shared_ptr<engine::Font>>& Fonts() {
    static std::map<std::string, std::shared_ptr<engine::Font>> m;
    return m;
}
std::string Lower(std::string s) {
    // The unsigned char matters: tolower is undefined for negative values, which bytes of
    // non-ASCII text can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}
// "zh-cn" gives "zh"; without a hyphen find returns npos and the whole code is kept.
std::string Prefix(const std::string& lang) { return lang.substr(0, lang.find('-')); }
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    // Compares addresses only and does nothing if the item is not in the list.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

std::string Localization::ResourcePath() { return engine::content::Path("localization/Localization.csv"); }

// Takes effect at the next Init; nullopt goes back to reading the file.
void Localization::SetResourceText(std::optional<std::string> text) { ResourceOverride() = std::move(text); }

bool Localization::Init() {
    // Empty tables first: the language change asks the registered widgets to refresh, and their
    // deferred refresh runs once building below has finished.
    _phrases.clear();
    // Set for a moment only, because ChangeLanguage skips the widgets while _built is false.
    _built = true;
    _failed = false;
    ChangeLanguage(DefaultLanguage);
    _built = false;
    std::string text;
    if (ResourceOverride()) {
        text = *ResourceOverride();
    } else {
        std::ifstream in(ResourcePath(), std::ios::binary);
        if (!in) {
            _failed = true;
            _lastError = {0, 0, "cannot read " + ResourcePath()};
            Log::Error("Localization: {}", _lastError.message);
            return false;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    LocalizationTable table = LocalizationTable::Parse(text);
    for (const TableProblem& w : table.warnings) Log::Warning("Localization: {}", w.ToString());
    if (!table.ok) {
        _failed = true;
        _lastError = table.error;
        Log::Error("Localization: malformed table: {}", table.error.ToString());
        return false;
    }
    _phrases = std::move(table.languages);
    _built = true;
    return true;
}

// Saves the code in lower case even before a table is loaded, and without checking that the
// language exists; CurrentTable replaces an unknown one at the next lookup. The loops run over
// copies of the lists, so a widget that registers or removes itself during the call does not upset
// the iteration.
void Localization::ChangeLanguage(const std::string& lang) {
    _language = Lower(lang);
    engine::SettingsStore::Instance().SetString(LanguageKey, _language);
    if (!_built) return;
    // Refreshes are deferred, so a widget destroyed meanwhile is dropped from the lists first.
    for (LocalizedText* t : std::vector<LocalizedText*>(_texts)) t->SetText();
    for (LocalizedImg* i : std::vector<LocalizedImg*>(_imgs)) i->SetImage();
    for (LocalizedUGUIPro* p : std::vector<LocalizedUGUIPro*>(_uguiPros)) p->SetText();
}

std::vector<std::string> Localization::Languages() {
    std::vector<std::string> codes;
    for (const auto& entry : _phrases) codes.push_back(entry.first);
    return codes;
}

bool Localization::HasLanguage(const std::string& lang) {
    const std::string code = Lower(lang);
    return std::any_of(_phrases.begin(), _phrases.end(), [&code](const auto& entry) { return entry.first == code; });
}

// An explicitly asked language wins unchecked, while a stored one counts only if the table has it,
// so the table must be loaded before this call.
std::string Localization::StartLanguage(const std::string& asked, const std::string& stored) {
    if (!asked.empty()) return Lower(asked);
    if (!stored.empty() && HasLanguage(stored)) return Lower(stored);
    return DefaultLanguage;
}

std::string Localization::StoredLanguage() { return engine::SettingsStore::Instance().GetString(LanguageKey, ""); }

void Localization::AddText(LocalizedText* lt) {
    if (std::find(_texts.begin(), _texts.end(), lt) == _texts.end()) _texts.push_back(lt);
}
void Localization::AddPro(LocalizedUGUIPro* pro) {
    if (std::find(_uguiPros.begin(), _uguiPros.end(), pro) == _uguiPros.end()) _uguiPros.push_back(pro);
}
void Localization::AddImage(LocalizedImg* li) {
    if (std::find(_imgs.begin(), _imgs.end(), li) == _imgs.end()) _imgs.push_back(li);
}
void Localization::RemoveText(LocalizedText* lt) { Erase(_texts, lt); }
void Localization::RemovePro(LocalizedUGUIPro* pro) { Erase(_uguiPros, pro); }
void Localization::RemoveImage(LocalizedImg* li) { Erase(_imgs, li); }

// Finds the table for the current language, loading it first if needed. If the language is missing
// it switches for good, through ChangeLanguage, to a relative or the default, so the warning is
// not repeated at each lookup. Returns nullptr if loading failed or the default is missing too.
// The pointer leads into _phrases and is lost at the next Init or Reset.
const LocalizationTable::Phrases* Localization::CurrentTable(Lookup kind) {
    if (!_built && !_failed) Init();
    if (!_built) return nullptr;
    auto find = [](const std::string& lang) -> const LocalizationTable::Phrases* {
        for (const auto& [code, phrases] : _phrases)
            if (code == lang) return &phrases;
        return nullptr;
    };
    if (const auto* table = find(_language)) return table;
    std::string picked = DefaultLanguage;
    for (const auto& [code, phrases] : _phrases) {
        // The first entry with the same prefix wins: "de-at" settles for "de-de", since both
        // shorten to "de".
        if (Prefix(code) == Prefix(_language)) {
            picked = code;
            break;
        }
    }
    switch (kind) {
        case Lookup::Text: Log::Error("不存在语言{}，自动替换为{}", _language, picked); break;
        case Lookup::Sprite: Log::Error("（图）不存在语言{}，自动替换为{}", _language, picked); break;
        case Lookup::Font: Log::Info("(字体)不存在语言{}，自动替换为{}", _language, picked); break;
    }
    ChangeLanguage(picked);
    return find(_language);
}

// The result is a reference, either into the table or to one static string that the next missing
// key overwrites, so copy it if it must outlast another lookup or a reload.
const std::string& Localization::GetString(const std::string& key) {
    const auto* table = CurrentTable(Lookup::Text);
    Log::Debug("{}", key);
    if (table) {
        auto it = table->find(key);
        if (it != table->end()) return it->second;
    }
    static std::string missing;
    missing = "[invalid key: " + key + "]";
    return missing;
}

// Works in two steps: the table turns the key into a sprite name for this language, and the
// registry turns the name into the sprite. A gap in either gives nullptr.
std::shared_ptr<engine::Sprite> Localization::GetSprite(const std::string& key) {
    const auto* table = CurrentTable(Lookup::Sprite);
    if (!table) return nullptr;
    auto it = table->find(key);
    if (it == table->end()) return nullptr;
    auto sprite = Sprites().find(it->second);
    return sprite == Sprites().end() ? nullptr : sprite->second;
}

// Same two steps as GetSprite, but any gap ends in the default font, so text can still be drawn.
std::shared_ptr<engine::Font> Localization::GetFont(const std::string& key) {
    const auto* table = CurrentTable(Lookup::Font);
    if (table) {
        auto it = table->find(key);
        if (it != table->end()) {
            auto font = Fonts().find(it->second);
            if (font != Fonts().end()) return font->second;
        }
    }
    return engine::Font::Default();
}

void Localization::RegisterSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite) {
    Sprites()[name] = std::move(sprite);
}

void Localization::RegisterFont(const std::string& name, std::shared_ptr<engine::Font> font) {
    Fonts()[name] = std::move(font);
}

// Returns to the unloaded state, so the next lookup runs Init again. Widgets have to register
// anew, as do sprites and fonts; the text given to SetResourceText and the saved language are
// kept.
void Localization::Reset() {
    _texts.clear();
    _imgs.clear();
    _uguiPros.clear();
    _phrases.clear();
    _built = false;
    _failed = false;
    _language = DefaultLanguage;
    _lastError = {};
    Sprites().clear();
    Fonts().clear();
}

}  // namespace skylane
