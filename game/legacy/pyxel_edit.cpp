/*
 * Registers the tile-map types with the engine's reflection, field by field, and holds no other
 * logic. The records nest: a PyxelEditTilemap holds an array of LayerRefs, and each of those an
 * array of TileRefs. PyxelEdit is registered apart from them, as a script component with a base
 * class name.
 */
#include "game/legacy/pyxel_edit.hpp"

namespace Tarnwick {

ENGINE_REGISTER_RECORD(TileRefs, "Tarnwick.TileRefs");

void TileRefs::Reflect(engine::ClassBuilder<TileRefs>& c) {
    c.Field("rot", &TileRefs::rot)
        .Field("tile", &TileRefs::tile)
        .Field("flipX", &TileRefs::flipX)
        .Field("y", &TileRefs::y)
        .Field("index", &TileRefs::index)
        .Field("x", &TileRefs::x);
}

ENGINE_REGISTER_RECORD(LayerRefs, "Tarnwick.LayerRefs");

void LayerRefs::Reflect(engine::ClassBuilder<LayerRefs>& c) {
    c.Field("name", &LayerRefs::name)
        .Field("number", &LayerRefs::number)
        .Field("tiles", &LayerRefs::tiles);
}

ENGINE_REGISTER_RECORD(PyxelEditTilemap, "Tarnwick.PyxelEditTilemap");

void PyxelEditTilemap::Reflect(engine::ClassBuilder<PyxelEditTilemap>& c) {
    c.Field("tileswide", &PyxelEditTilemap::tileswide)
        .Field("tileshigh", &PyxelEditTilemap::tileshigh)
        .Field("tilewidth", &PyxelEditTilemap::tilewidth)
        .Field("tileheight", &PyxelEditTilemap::tileheight)
        .Field("layers", &PyxelEditTilemap::layers);
}

ENGINE_REGISTER(PyxelEdit, "Tarnwick.PyxelEdit", engine::kScriptComponentClassName);

// tilemapJSON is registered as a plain string, so the component has no link to a PyxelEditTilemap,
// and setting it fills no records here.
void PyxelEdit::Reflect(engine::ClassBuilder<PyxelEdit>& c) {
    c.Field("sliceOffset", &PyxelEdit::sliceOffset)
        .Field("slicePadding", &PyxelEdit::slicePadding)
        .Field("orderInLayer", &PyxelEdit::orderInLayer)
        .Field("layerDistance", &PyxelEdit::layerDistance)
        .Field("tilemapJSON", &PyxelEdit::tilemapJSON);
}

}  // namespace Tarnwick
