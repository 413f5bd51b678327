// The nicknames: any bytes give sixteen distinct short names or are refused with the file named.
#include <set>

#include "FuzzSupport.h"
#include "game/level/EnemyFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using skylane::EnemyFactory;
    const std::string path = fuzz::WriteInput(data, size, "nicknames.json");
    fuzz::ErrorsName errors(path + ": ");
    std::vector<std::string> names;
    if (!EnemyFactory::LoadNames(path, names)) {
        fuzz::Check(names.empty(), "refused names are not handed out");
        return 0;
    }
    fuzz::Check(names.size() == EnemyFactory::NameCount, "sixteen names");
    fuzz::Check(std::set<std::string>(names.begin(), names.end()).size() == names.size(), "distinct");
    for (const auto& n : names) fuzz::Check(!n.empty() && n.size() <= 4 * EnemyFactory::MaxNameLength, "short");
    return 0;
}
