#pragma once
// The member list at league size for the benchmarks: 50,000 members with
// made-up names in one packet (about 3.5 MB), the same bytes every run.
#include "data/ClientDataSet.h"

#include <cstdint>
#include <string>

inline constexpr int MemberCount = 50000;

// Deterministic made-up names built from syllables.
inline std::string madeUpName(uint32_t& seed, int syllables) {
    static const char* const Parts[] = {"an", "be", "smi", "th", "ol", "ra", "ne", "ki", "mo", "sa", "lee",
                                        "don", "ver", "qu", "is", "el", "o'", "gar", "ton", "wi"};
    std::string name;
    for (int i = 0; i < syllables; ++i) {
        seed = seed * 1664525u + 1013904223u;
        name += Parts[(seed >> 16) % 20];
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

inline const std::string& memberPacket() {
    static const std::string bytes = [] {
        TClientDataSet table("PlayerListDataSet", {{"PlayerID", FieldKind::Integer, 0},
                                                   {"Surname", FieldKind::Text, 50},
                                                   {"GivenName", FieldKind::Text, 50}});
        table.SetLogChanges(false);
        uint32_t seed = 12345;
        for (int i = 0; i < MemberCount; ++i) {
            table.Append();
            table.FieldByName("PlayerID").SetAsString(std::to_string(100000 + i));
            table.FieldByName("Surname").SetAsString(madeUpName(seed, 4 + static_cast<int>(seed % 3)));
            table.FieldByName("GivenName").SetAsString(madeUpName(seed, 3 + static_cast<int>(seed % 2)));
        }
        return table.saveToBytes();
    }();
    return bytes;
}
