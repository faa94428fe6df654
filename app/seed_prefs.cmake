# Puts a preferences file in place before a run of the game: -DSOURCE=file -DDATA_DIR=dir
file(MAKE_DIRECTORY "${DATA_DIR}/platformer")
file(COPY_FILE "${SOURCE}" "${DATA_DIR}/platformer/prefs.json")
