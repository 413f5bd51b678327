// A block template: any bytes load or are refused with the file named; a loaded template keeps
// the bounds the track builder relies on.
#include "FuzzSupport.h"
#include "game/level/BlockLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using L = skylane::BlockLibrary::Limits;
    const std::string path = fuzz::WriteInput(data, size, "block.json");
    // Must exist before loading, so that errors logged by LoadFile and Validate are checked for
    // the file name.
    fuzz::ErrorsName errors(path + ": ");
    skylane::BlockLibrary lib;
    if (!lib.LoadFile(path)) return 0;
    lib.Validate();
    fuzz::Check(lib.Count() <= 1, "one file, one template");
    // The block type comes from the input, so every type is looked up and those without a template
    // are skipped.
    for (int i = 0; i < skylane::BlockTypeCount; ++i) {
        const skylane::BlockDef* d = lib.Find(static_cast<skylane::BlockType>(i));
        if (!d) continue;
        fuzz::Check(d->pieces.size() <= L::MaxPieces && d->content.size() <= L::MaxContent, "counts");
        fuzz::Check(d->children.size() <= L::MaxChildren && d->triggers.size() <= L::MaxTriggers, "counts");
        // Composite blocks are exempt: they may have no waypoints or pieces of their own.
        if (!d->IsComposite()) {
            fuzz::Check(!d->waypoints.empty() && d->waypoints.size() <= L::MaxWaypoints, "waypoints");
            fuzz::Check(!d->pieces.empty(), "a plain block has geometry");
        }
        // A NaN coordinate fails too, because its comparison with the limit is false. The same
        // holds for the piece sizes below.
        for (const auto& w : d->waypoints)
            for (int k = 0; k < 3; ++k) fuzz::Check(std::abs(w.position[k]) <= L::MaxCoordinate, "waypoint");
        for (const auto& p : d->pieces)
            fuzz::Check(p.size.x > 0.f && p.size.y > 0.f && p.size.z > 0.f && p.size.x <= L::MaxSize, "piece size");
        for (const auto& c : d->content)
            fuzz::Check(c.params.count >= 2 && c.params.count <= L::MaxCoinRow, "coin row");
    }
    return 0;
}
