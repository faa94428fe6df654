#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };

// A UTF-8 text set in a TrueType font inside the rectangle: `fontSize` canvas units, aligned by
// `alignment`, wrapped at the rectangle's width (or running over it with Overflow), in the
// graphic's colour. It is set once per change of text, font, size or canvas scale, at the
// pixel size it is drawn at, and drawn on whole pixels.
//
// Scene fields: "text", "font" (see TextSettings; empty: the default), "fontSize", "alignment",
// "horizontalOverflow", "lineSpacing" and the graphic's.
class Text : public Graphic {
    ENGINE_CLASS(Text)
  public:
    Text();
    ~Text() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    HorizontalWrapMode HorizontalOverflow() const { return overflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { overflow_ = m; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }

    // The set text as last drawn (null before the first draw or when empty), for tests.
    const std::shared_ptr<Texture>& Raster() const { return raster_; }

    void Populate(UiDrawContext& ctx, const Matrix3x4& toPixels, const Rect& rect) override;

  private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode overflow_ = HorizontalWrapMode::Wrap;
    float lineSpacing_ = 1;

    struct Key {
        std::string text, font;
        int pixelSize = 0, wrap = 0, align = 0;
        float spacing = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    std::shared_ptr<Texture> raster_;
};

}  // namespace engine
