#pragma once
// The game's translated texts: one table per language from the "Localization" resource
// (content/localization/Localization.csv), a current language ("zh-cn" after building), and the
// widgets that fill their labels from it. Changing the language refreshes every registered widget;
// a language the tables lack falls back to one with the same prefix ("en-gb" -> "en"), else zh-cn.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/localization/LocalizationTable.h"

namespace engine {
class Font;
struct Sprite;
}  // namespace engine

namespace skylane {

class LocalizedText;
class LocalizedUGUIPro;
class LocalizedImg;

class Localization {
public:
    static constexpr const char* DefaultLanguage = "zh-cn";
    static constexpr const char* LanguageKey = "Kestro.Core.Localization.language";

    // Builds the tables; false (logged with line and column) when the table is malformed.
    static bool Init();
    static const std::string& CurrentLanguage() { return _language; }
    static void ChangeLanguage(const std::string& lang);
    // The language codes of the tables, in header order (empty before building).
    static std::vector<std::string> Languages();
    static bool HasLanguage(const std::string& lang);
    // The language a run starts in: the asked one (the command line) when given, else the stored
    // choice of an earlier run when the tables have it, else zh-cn.
    static std::string StartLanguage(const std::string& asked, const std::string& stored);
    // The choice an earlier run stored; read it before Init, which writes zh-cn over it.
    static std::string StoredLanguage();
    static void AddText(LocalizedText* lt);
    static void AddPro(LocalizedUGUIPro* pro);
    static void AddImage(LocalizedImg* li);
    // Destroyed widgets leave the lists.
    static void RemoveText(LocalizedText* lt);
    static void RemovePro(LocalizedUGUIPro* pro);
    static void RemoveImage(LocalizedImg* li);

    // The phrase, valid until the next call or language change.
    static const std::string& GetString(const std::string& key);
    // The table names a sprite or font for the key (registered by the game under that name).
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& key);
    static std::shared_ptr<engine::Font> GetFont(const std::string& key);
    static void RegisterSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite);
    static void RegisterFont(const std::string& name, std::shared_ptr<engine::Font> font);

    static std::string _getExactValue(const std::string& val) { return LocalizationTable::ExactValue(val); }

    static bool IsBuilt() { return _built; }
    // The problem of the last failed build.
    static const TableProblem& LastError() { return _lastError; }
    static std::string ResourcePath();
    // Tests and tools read the table from this text instead of the resource; nullopt restores it.
    static void SetResourceText(std::optional<std::string> text);
    // Drops tables, widgets and the language (tests).
    static void Reset();
    static size_t RegisteredCount() { return _texts.size() + _imgs.size() + _uguiPros.size(); }

private:
    enum class Lookup { Text, Sprite, Font };
    // Builds on demand, falls back to an existing language; the table of the current language or null.
    static const LocalizationTable::Phrases* CurrentTable(Lookup kind);

    static std::vector<LocalizedText*> _texts;
    static std::vector<LocalizedImg*> _imgs;
    static std::vector<LocalizedUGUIPro*> _uguiPros;
    static std::vector<std::pair<std::string, LocalizationTable::Phrases>> _phrases;
    static std::string _language;
    static bool _built;
    static bool _failed;  // a failed build is not retried by every lookup; Init retries
    static TableProblem _lastError;
};

}  // namespace skylane
