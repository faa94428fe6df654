/*
 * Turns map JSON into TileMapData, checking values before they are used. Read parses the text,
 * validates the header and hands a local map to Reader, which walks the layer tree, decodes the
 * cells and appends layers and tilesets in file order. The header has to come first, because
 * layers are compared with the map's width and height. Helpers report trouble through Fail, whose
 * exception unwinds from any depth of groups to Read, where it becomes one log line and an empty
 * map.
 */
#include "engine/tilemap/tiled_map_reader.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

using nlohmann::json;

// A type of its own lets Read tell these finished messages from exceptions thrown by the JSON or
// standard library.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what) {
    throw ReadError(what);
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Null means that the key is absent, which differs from a key holding JSON null. The pointer
// refers into obj and must not outlive it.
const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Reads a whole number within lo..hi. The fallback applies only to an absent key and is not
// range-checked; a present value of the wrong kind, such as null or 3.0, fails.
long long ReadWhole(const json& obj, const char* key, const std::string& where, bool required,
                    long long fallback, long long lo, long long hi) {
    const json* v = Find(obj, key);
    if (v == nullptr) {
        if (required) Fail(where + " has no " + Quote(key));
        return fallback;
    }
    if (!v->is_number_integer()) Fail(where + ": " + Quote(key) + " is not a whole number");
    long long n;
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        // A large unsigned value could turn negative in a long long, so it is compared with hi
        // before the cast. This needs an hi of 0 or more.
        if (u > static_cast<unsigned long long>(hi))
            Fail(where + ": " + Quote(key) + " is out of range");
        n = static_cast<long long>(u);
    } else {
        n = v->get<long long>();
    }
    if (n < lo || n > hi) Fail(where + ": " + Quote(key) + " is out of range");
    return n;
}

std::string ReadText(const json& obj, const char* key, const std::string& where, bool required,
                     std::string fallback = {}) {
    const json* v = Find(obj, key);
    if (v == nullptr) {
        if (required) Fail(where + " has no " + Quote(key));
        return fallback;
    }
    if (!v->is_string()) Fail(where + ": " + Quote(key) + " is not text");
    return v->get<std::string>();
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes exactly `cells` little-endian words; the size is checked before anything is allocated.
void DecodeBase64(const std::string& text, std::size_t cells, const std::string& where,
                  std::vector<std::uint32_t>& out) {
    std::size_t len = text.size();
    std::size_t pad = 0;
    while (pad < 2 && len > pad && text[len - 1 - pad] == '=') ++pad;
    if (len % 4 != 0) Fail(where + ": the base64 data is malformed");
    // Padding shortens the last group of three bytes: two cells take 8 bytes, written as 12
    // characters with one '=', and 12 / 4 * 3 - 1 = 8.
    std::size_t bytes = len / 4 * 3 - pad;
    if (bytes != cells * 4)
        Fail(where + ": the data has " + std::to_string(bytes / 4) + " cells for a grid of " +
             std::to_string(cells));
    out.assign(cells, 0);
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t byte = 0;
    // acc gathers six bits per character, and a byte is taken from the top of the unread bits once
    // eight are there. Older bits may shift out of acc, as they have been used by then.
    for (std::size_t i = 0; i < len - pad; ++i) {
        int v = Base64Value(text[i]);
        if (v < 0) Fail(where + ": the base64 data is malformed");
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            std::uint32_t b = (acc >> bits) & 0xFFu;
            // The first byte is the lowest: 05 00 00 80 builds 0x80000005, which is tile 5 with
            // kTileFlipX.
            if (byte < bytes) out[byte / 4] |= b << (8 * (byte % 4));
            ++byte;
        }
    }
}

// Fills map, whose width and height must already be set. One instance serves the whole file,
// because totalCells adds up over the tile layers, nested ones included.
struct Reader {
    TileMapData& map;
    long long totalCells = 0;

    // Goes through groups depth first, so nested tile layers join one flat list in file order. The
    // top list has depth 0: eight groups inside each other pass, and the layer list of a ninth
    // fails, which bounds the recursion.
    void Layers(const json& list, const std::string& where, int depth) {
        if (!list.is_array()) Fail(where + ": \"layers\" is not a list");
        if (depth > TiledMapReader::kMaxGroupDepth) Fail(where + ": groups are nested too deeply");
        for (const json& layer : list) {
            if (!layer.is_object()) Fail(where + ": a layer is not an object");
            std::string name = ReadText(layer, "name", "a layer", false);
            std::string at = "layer " + Quote(name);
            std::string type = ReadText(layer, "type", at, true);
            if (type == "group") {
                const json* inner = Find(layer, "layers");
                if (inner != nullptr) Layers(*inner, at, depth + 1);
            } else if (type == "tilelayer") {
                TileLayer(layer, name, at);
            } else if (type != "objectgroup" && type != "imagelayer") {
                Fail(at + " has the unknown type " + Quote(type));
            }
        }
    }

    // The size checks come before decoding, so a layer that fails them costs no cell storage. The
    // result joins the map only once it is complete.
    void TileLayer(const json& layer, const std::string& name, const std::string& at) {
        if (static_cast<int>(map.layers.size()) >= TiledMapReader::kMaxLayers)
            Fail("more than 64 tile layers");
        // A missing size counts as the map's own. Equal sizes let Tilemap use one cell index for
        // all layers.
        if (ReadWhole(layer, "width", at, false, map.width, 0, TiledMapReader::kMaxSide) !=
                map.width ||
            ReadWhole(layer, "height", at, false, map.height, 0, TiledMapReader::kMaxSide) !=
                map.height)
            Fail(at + " is not the size of the map");
        if (ReadWhole(layer, "x", at, false, 0, -1000000, 1000000) != 0 ||
            ReadWhole(layer, "y", at, false, 0, -1000000, 1000000) != 0)
            Fail(at + " is offset in cells, which fixed-size maps do not have");
        if (Find(layer, "chunks") != nullptr) Fail(at + " is stored in chunks (an infinite map)");
        const std::size_t cells =
            static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
        totalCells += static_cast<long long>(cells);
        // The limit holds for the file as a whole: four layers of kMaxCells reach it exactly, and
        // one more layer fails.
        if (totalCells > TiledMapReader::kMaxTotalCells) Fail("the layers hold too many cells");

        TileLayerData out;
        out.name = name;
        Properties(layer, at, out);

        // Without an encoding the data is taken as a plain list of numbers; an empty compression
        // counts as none.
        std::string encoding = ReadText(layer, "encoding", at, false, "csv");
        std::string compression = ReadText(layer, "compression", at, false);
        if (!compression.empty())
            Fail(at + " uses the unsupported compression " + Quote(compression));
        const json* data = Find(layer, "data");
        if (data == nullptr) Fail(at + " has no \"data\"");
        std::vector<std::uint32_t> words;
        if (encoding == "csv") {
            if (!data->is_array()) Fail(at + ": \"data\" is not a list of tile ids");
            if (data->size() != cells)
                Fail(at + ": the data has " + std::to_string(data->size()) +
                     " cells for a grid of " + std::to_string(cells));
            words.reserve(cells);
            for (const json& v : *data) {
                // The parser stores whole numbers of 0 or more as unsigned, so this refuses
                // negative and fractional ids alike.
                if (!v.is_number_unsigned())
                    Fail(at + ": a tile id is not a whole number of 0 or more");
                auto id = v.get<unsigned long long>();
                // The flip bits sit at the top of the word, so an id may use all 32 bits.
                if (id > 0xFFFFFFFFull) Fail(at + ": a tile id is out of range");
                words.push_back(static_cast<std::uint32_t>(id));
            }
        } else if (encoding == "base64") {
            if (!data->is_string()) Fail(at + ": base64 \"data\" is not text");
            DecodeBase64(data->get_ref<const std::string&>(), cells, at, words);
        } else {
            Fail(at + " uses the unknown encoding " + Quote(encoding));
        }

        // The file's rows run downwards; ours upwards.
        out.cells.assign(cells, kEmptyTile);
        const auto w = static_cast<std::size_t>(map.width);
        const auto h = static_cast<std::size_t>(map.height);
        for (std::size_t row = 0; row < h; ++row) {
            for (std::size_t col = 0; col < w; ++col) {
                std::uint32_t id = words[row * w + col];
                // With three rows, the file's row 0 lands in row 2. Both encodings meet here, so
                // the change of id 0 is made once.
                out.cells[(h - 1 - row) * w + col] = id == 0 ? kEmptyTile : id;
            }
        }
        map.layers.push_back(std::move(out));
    }

    // Other properties are ignored, and a missing one leaves the default of TileLayerData:
    // collision on, physics layer Map. If a name is repeated, the last value stands.
    void Properties(const json& layer, const std::string& at, TileLayerData& out) {
        const json* props = Find(layer, "properties");
        if (props == nullptr) return;
        if (!props->is_array()) Fail(at + ": \"properties\" is not a list");
        for (const json& p : *props) {
            if (!p.is_object()) Fail(at + ": a property is not an object");
            std::string name = ReadText(p, "name", at + ": a property", true);
            const json* value = Find(p, "value");
            if (name == "collision") {
                if (value == nullptr || !value->is_boolean())
                    Fail(at + ": \"collision\" is not true or false");
                out.collision = value->get<bool>();
            } else if (name == "physicsLayer") {
                if (value == nullptr || !value->is_string())
                    Fail(at + ": \"physicsLayer\" is not text");
                out.physicsLayer = value->get<std::string>();
                // Checked here because Tilemap::BuildColliders passes the result of the same
                // lookup straight to SetLayer.
                if (Layers::NameToLayer(out.physicsLayer) < 0)
                    Fail(at + ": \"physicsLayer\" names the unknown layer " +
                         Quote(out.physicsLayer));
            }
        }
    }

    void Tilesets(const json& list) {
        if (!list.is_array()) Fail("\"tilesets\" is not a list");
        for (const json& t : list) {
            if (!t.is_object()) Fail("a tileset is not an object");
            TilesetData set;
            // The upper limit is the largest id that fits in kTileIdMask.
            set.firstGid = static_cast<std::uint32_t>(
                ReadWhole(t, "firstgid", "a tileset", true, 1, 1, 0x0FFFFFFF));
            set.name = ReadText(t, "name", "a tileset", false);
            set.source = ReadText(t, "source", "a tileset", false);
            set.image = ReadText(t, "image", "a tileset", false);
            constexpr long long kMaxPixels = 1 << 16;
            set.tileWidth =
                static_cast<int>(ReadWhole(t, "tilewidth", "a tileset", false, 0, 0, kMaxPixels));
            set.tileHeight =
                static_cast<int>(ReadWhole(t, "tileheight", "a tileset", false, 0, 0, kMaxPixels));
            set.columns =
                static_cast<int>(ReadWhole(t, "columns", "a tileset", false, 0, 0, kMaxPixels));
            set.margin =
                static_cast<int>(ReadWhole(t, "margin", "a tileset", false, 0, 0, kMaxPixels));
            set.spacing =
                static_cast<int>(ReadWhole(t, "spacing", "a tileset", false, 0, 0, kMaxPixels));
            map.tilesets.push_back(std::move(set));
        }
    }
};

}  // namespace

bool TiledMapReader::Read(std::string_view text, std::string_view source, TileMapData& out) {
    // Cleared first and filled only after all checks have passed, so a half-read map never reaches
    // the caller.
    out = TileMapData{};
    try {
        // Without exceptions a syntax error yields a discarded value, which the next check turns
        // into a plain message.
        json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded()) Fail("it is not valid JSON");
        if (!root.is_object()) Fail("it is not a map object");
        if (const json* type = Find(root, "type");
            type != nullptr && (!type->is_string() || *type != "map"))
            Fail("it is not a map");
        std::string orientation = ReadText(root, "orientation", "the map", true);
        if (orientation != "orthogonal")
            Fail("the orientation " + Quote(orientation) + " is not supported");
        if (const json* inf = Find(root, "infinite"); inf != nullptr) {
            if (!inf->is_boolean()) Fail("\"infinite\" is not true or false");
            if (inf->get<bool>()) Fail("infinite maps are not supported");
        }
        TileMapData map;
        map.width = static_cast<int>(ReadWhole(root, "width", "the map", true, 0, 1, kMaxSide));
        map.height = static_cast<int>(ReadWhole(root, "height", "the map", true, 0, 1, kMaxSide));
        // Two sides within kMaxSide can still be too much together: 4096 x 1024 is just allowed,
        // 4096 x 4096 is not.
        if (static_cast<long long>(map.width) * map.height > kMaxCells)
            Fail("the map has too many cells");
        map.tileWidth =
            static_cast<int>(ReadWhole(root, "tilewidth", "the map", true, 0, 1, 65536));
        map.tileHeight =
            static_cast<int>(ReadWhole(root, "tileheight", "the map", true, 0, 1, 65536));
        Reader reader{map};
        const json* layers = Find(root, "layers");
        if (layers == nullptr) Fail("the map has no \"layers\"");
        reader.Layers(*layers, "the map", 0);
        if (const json* sets = Find(root, "tilesets")) reader.Tilesets(*sets);
        out = std::move(map);
        return true;
    } catch (const ReadError& e) {
        Log::Error("Tile map " + std::string(source) + ": " + e.what() + "; the map is empty");
    } catch (const std::exception& e) {
        // Library exceptions, such as a failed allocation, also end in an empty map instead of
        // leaving Read.
        Log::Error("Tile map " + std::string(source) + ": unreadable (" + e.what() +
                   "); the map is empty");
    }
    out = TileMapData{};
    return false;
}

}  // namespace engine
