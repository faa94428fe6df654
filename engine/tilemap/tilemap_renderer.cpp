/*
 * Turns a map's tile layers into quads in the draw list. Collect resolves the material and style,
 * has Refresh rebuild the per-tileset sheets if the map changed, narrows the cell range to the
 * camera's view, and then walks layers, rows and columns in order. The sheets run parallel to the
 * map's tilesets, so one index from SheetFor serves both. Neighbouring cells in that walk share a
 * draw item as long as their texture stays the same.
 */
#include "engine/tilemap/tilemap_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace engine {

ENGINE_REGISTER(TilemapRenderer, "Engine.TilemapRenderer", "Engine.Renderer");

void TilemapRenderer::Reflect(ClassBuilder<TilemapRenderer>& c) {
    c.AfterRead(&TilemapRenderer::MergeMaterialField);
}

Bounds TilemapRenderer::LocalBounds() const {
    const Tilemap* map = GetComponent<Tilemap>();
    if (map == nullptr || map->Data().Empty()) return Bounds();
    const Vector2 cs = map->CellSize();
    // The map starts at the local origin, so the centre is half the size: 10 x 4 cells of 0.5 give
    // a size of (5, 2) centred on (2.5, 1).
    const Vector3 size(static_cast<float>(map->GridSize().x) * cs.x,
                       static_cast<float>(map->GridSize().y) * cs.y, 0);
    return Bounds(size * 0.5f, size);
}

const Material* TilemapRenderer::DrawMaterial(const DrawContext* ctx) {
    if (!SharedMaterials().empty() && SharedMaterials()[0]) return SharedMaterials()[0].get();
    const Tilemap* map = GetComponent<Tilemap>();
    if (map != nullptr && !map->MaterialName().empty()) {
        // The found material is kept with the name it was found under, so a new name on the map
        // causes a new lookup. While nothing is found, the lookup is repeated on each call, so an
        // asset that turns up later is still picked up.
        if (!named_ || namedFor_ != map->MaterialName()) {
            named_ = Material::Find(map->MaterialName());
            namedFor_ = map->MaterialName();
        }
        if (named_) return named_.get();
    }
    return ctx != nullptr ? MaterialAt(0, *ctx) : MaterialAt(0);
}

void TilemapRenderer::Refresh(const Tilemap& map) {
    // Both are compared because two maps can have the same version number. The sheets must match
    // the current tilesets one for one, or Collect would index past them.
    if (sheetsFor_ == &map && mapVersion_ == map.Version()) return;
    sheetsFor_ = &map;
    mapVersion_ = map.Version();
    sheets_.clear();
    const TileMapData& data = map.Data();
    TextureLibrary& textures = RenderModule::Get().Textures();
    for (const TilesetData& set : data.tilesets) {
        Sheet s;
        // A tileset without its own tile size takes the map's, and the floor of 1 keeps the sizes
        // positive.
        s.tileWidth = std::max(1, set.tileWidth > 0 ? set.tileWidth : data.tileWidth);
        s.tileHeight = std::max(1, set.tileHeight > 0 ? set.tileHeight : data.tileHeight);
        s.margin = set.margin;
        s.spacing = set.spacing;
        if (!set.image.empty()) s.texture = textures.Load(set.image).texture;
        if (s.texture) {
            // The last column has no spacing after it, hence the one spacing added back. A
            // 69-pixel image with margin 1, spacing 1 and 16-pixel tiles gives (69 - 2 + 1) / 17 =
            // 4 columns. A result of 0 makes Collect use the placeholder.
            const int fit = (s.texture->Width() - 2 * s.margin + s.spacing) /
                            std::max(1, s.tileWidth + s.spacing);
            s.columns = set.columns > 0 ? set.columns : std::max(0, fit);
        }
        // Set even when the image loads, because Collect falls back to it for a tile that lies
        // outside the image.
        s.placeholder = TextureLibrary::PlaceholderColorFor(!set.image.empty()  ? set.image
                                                            : !set.name.empty() ? set.name
                                                                                : map.MapFile());
        sheets_.push_back(std::move(s));
    }
}

namespace {

// Which tileset a global id belongs to: the one with the greatest first id not above it.
int SheetFor(const TileMapData& data, std::uint32_t gid) {
    int best = -1;
    std::uint32_t bestFirst = 0;
    for (std::size_t i = 0; i < data.tilesets.size(); ++i) {
        const std::uint32_t first = data.tilesets[i].firstGid;
        // The tilesets need not be sorted. With first ids 1 and 101, id 100 gives index 0 and id
        // 101 gives index 1; an id below every first id gives -1. On equal first ids the later
        // tileset wins.
        if (first <= gid && (best < 0 || first >= bestFirst)) {
            best = static_cast<int>(i);
            bestFirst = first;
        }
    }
    return best;
}

}  // namespace

void TilemapRenderer::Collect(DrawContext& ctx, const Matrix3x4& localToWorld) {
    const Tilemap* map = GetComponent<Tilemap>();
    if (map == nullptr || map->Data().Empty()) return;
    const Material* m = DrawMaterial(&ctx);
    const Style s = ResolveStyle(m, Color::White(), ctx);
    // A fully transparent tint shows nothing unless the style is additive, so the work stops
    // before the sheets are refreshed.
    if (s.tint.a <= 0 && !s.additive) return;
    Refresh(*map);
    const TileMapData& data = map->Data();
    // Declared outside the expression so that M can refer to it for the whole call; with an
    // identity space M refers to the argument and nothing is copied.
    Matrix3x4 composed;
    const Matrix3x4& M =
        ctx.space.IsIdentity() ? localToWorld : (composed = ctx.space * localToWorld);
    const Vector2 cs = map->CellSize();

    // The cells under the camera's view: its box taken into the map's space.
    int cx0 = 0, cy0 = 0, cx1 = data.width - 1, cy1 = data.height - 1;
    // The view box is in world space, so it can only narrow the range when no extra space is
    // applied. Under another space, such as the one Canvas::Draw sets, the whole grid is
    // submitted.
    if (ctx.hasView && ctx.space.IsIdentity()) {
        float lx0 = INFINITY, ly0 = INFINITY, lx1 = -INFINITY, ly1 = -INFINITY;
        const Vector3 c = ctx.view.center, e = ctx.view.extents;
        // The low three bits of k choose the signs: k = 5 is (+x, -y, +z). All eight corners are
        // needed because the map may be turned, and the box around them can only take in too many
        // cells, not too few.
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner(c.x + ((k & 1) ? e.x : -e.x), c.y + ((k & 2) ? e.y : -e.y),
                                 c.z + ((k & 4) ? e.z : -e.z));
            const Vector3 l = map->WorldToLocal(corner);
            lx0 = std::min(lx0, l.x), lx1 = std::max(lx1, l.x);
            ly0 = std::min(ly0, l.y), ly1 = std::max(ly1, l.y);
        }
        const CellCoord lo = map->LocalToCell({lx0, ly0, 0});
        const CellCoord hi = map->LocalToCell({lx1, ly1, 0});
        // Both ends are inclusive. On a map 20 cells wide, a view over cells 25 to 30 gives cx0 =
        // 25 and cx1 = 19, so the call returns before any item is opened.
        cx0 = std::max(cx0, lo.x), cy0 = std::max(cy0, lo.y);
        cx1 = std::min(cx1, hi.x), cy1 = std::min(cy1, hi.y);
        if (cx0 > cx1 || cy0 > cy1) return;
    }

    TextureLibrary& textures = RenderModule::Get().Textures();
    const Texture* white = textures.White().get();
    const Texture* current = nullptr;
    bool open = false;
    // Begins a new item only when the texture changes, ending the previous one first. The open
    // flag is needed because no item exists before the first tile.
    auto use = [&](const Texture* t) {
        if (open && t == current) return;
        if (open) ctx.list->EndItem();
        BeginItem(ctx, m, t, s);
        current = t;
        open = true;
    };

    for (const TileLayerData& layer : data.layers) {
        for (int y = cy0; y <= cy1; ++y) {
            const std::size_t row =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(data.width);
            for (int x = cx0; x <= cx1; ++x) {
                const std::uint32_t word = layer.cells[row + static_cast<std::size_t>(x)];
                if (word == kEmptyTile) continue;
                // The flip flags share the word with the id, so they are masked off before the
                // tileset lookup and read from the word again below.
                const std::uint32_t gid = word & kTileIdMask;
                const int si = SheetFor(data, gid);
                const Sheet* sheet = si >= 0 ? &sheets_[static_cast<std::size_t>(si)] : nullptr;
                // Image corners (s right, t down) of the cell's corners BL, BR, TR, TL.
                float st[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                Color color = s.tint;
                const Texture* tex = white;
                float u0 = 0, v0 = 0, du = 1, dv = 1;
                bool textured = false;
                if (sheet != nullptr && sheet->texture && sheet->columns > 0) {
                    // Id 113 in a tileset starting at 101 is local tile 12; with 5 columns that is
                    // column 2, row 2. With margin 1, spacing 1 and 16-pixel tiles, px is 1 + 2 *
                    // 17 = 35. The 64-bit type keeps large ids from overflowing the products.
                    const std::uint32_t local =
                        gid - data.tilesets[static_cast<std::size_t>(si)].firstGid;
                    const long long col = local % static_cast<std::uint32_t>(sheet->columns);
                    const long long r = local / static_cast<std::uint32_t>(sheet->columns);
                    const long long px = sheet->margin + col * (sheet->tileWidth + sheet->spacing);
                    const long long py = sheet->margin + r * (sheet->tileHeight + sheet->spacing);
                    const int tw = sheet->texture->Width(), th = sheet->texture->Height();
                    // A tile that would reach past the image's right or bottom edge keeps the
                    // white texture and is drawn in the placeholder colour.
                    if (px + sheet->tileWidth <= tw && py + sheet->tileHeight <= th) {
                        u0 = static_cast<float>(px) / static_cast<float>(tw);
                        v0 = static_cast<float>(py) / static_cast<float>(th);
                        du = static_cast<float>(sheet->tileWidth) / static_cast<float>(tw);
                        dv = static_cast<float>(sheet->tileHeight) / static_cast<float>(th);
                        tex = sheet->texture.get();
                        textured = true;
                    }
                }
                if (!textured) {
                    const Color p = sheet != nullptr
                                        ? sheet->placeholder
                                        : TextureLibrary::PlaceholderColorFor(map->MapFile());
                    color = {p.r * s.tint.r, p.g * s.tint.g, p.b * s.tint.b, p.a * s.tint.a};
                }
                // Tiled flips the diagonal first, then horizontally and vertically; undone in
                // reverse to find where each corner samples.
                for (auto& c : st) {
                    // The order matters. With the horizontal and diagonal flags both set, the
                    // lower-left corner goes from (0, 1) to (1, 1) and the swap leaves it there;
                    // swapping first would end at (0, 0).
                    if (word & kTileFlipY) c[1] = 1 - c[1];
                    if (word & kTileFlipX) c[0] = 1 - c[0];
                    if (word & kTileFlipDiagonal) std::swap(c[0], c[1]);
                }
                Vector2 uv[4];
                for (int k = 0; k < 4; ++k) uv[k] = {u0 + st[k][0] * du, v0 + st[k][1] * dv};
                const float x0 = static_cast<float>(x) * cs.x, x1 = x0 + cs.x;
                const float y0 = static_cast<float>(y) * cs.y, y1 = y0 + cs.y;
                use(tex);
                // AddRect takes one colour for the whole cell. With a light spot each corner needs
                // its own, so the light is worked out per vertex and scales the colour but not the
                // alpha.
                if (!s.lightSpot) {
                    ctx.list->AddRect(M, x0, x1, y0, y1, uv, color);
                } else {
                    const Vector3 p[4] = {
                        M.MultiplyPoint({x0, y0, 0}), M.MultiplyPoint({x1, y0, 0}),
                        M.MultiplyPoint({x1, y1, 0}), M.MultiplyPoint({x0, y1, 0})};
                    DrawVertex v[4];
                    for (int k = 0; k < 4; ++k) {
                        const float l = LightAt(*s.effects, p[k]);
                        v[k] = {p[k], uv[k], {color.r * l, color.g * l, color.b * l, color.a}};
                    }
                    ctx.list->AddQuad(v[0], v[1], v[2], v[3]);
                }
            }
        }
    }
    // Closes the last run; if every visited cell was empty, none was opened.
    if (open) ctx.list->EndItem();
}

}  // namespace engine
