// Draws in the list's order and clips to the letterboxed view; filled rectangles become small cached opaque
// textures so software blending takes SDL's fast path, and Keep makes the same choices for frames not drawn.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

namespace Platform::Sdl {

namespace {

Tint TintOf(const Color& c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

void SetColour(SDL_Renderer* r, const Color& c) {
    SDL_SetRenderDrawColor(r, Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a));
}

// The centre column, and any value not listed, falls to the default. VerticalOf treats the middle
// row the same way.
TextAlign HorizontalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UPPER_LEFT:
        case TextAnchor::MIDDLE_LEFT:
        case TextAnchor::LOWER_LEFT:
            return TextAlign::LEFT;
        case TextAnchor::UPPER_RIGHT:
        case TextAnchor::MIDDLE_RIGHT:
        case TextAnchor::LOWER_RIGHT:
            return TextAlign::RIGHT;
        default:
            return TextAlign::CENTER;
    }
}

/// -1 top, 0 middle, 1 bottom.
int VerticalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UPPER_LEFT:
        case TextAnchor::UPPER_CENTER:
        case TextAnchor::UPPER_RIGHT:
            return -1;
        case TextAnchor::LOWER_LEFT:
        case TextAnchor::LOWER_CENTER:
        case TextAnchor::LOWER_RIGHT:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// The art library is held by reference and must outlive this object. The text cache may be null;
// DrawText and DrawConsole then draw nothing.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlArtLibrary& art, TextCache* text)
    : _renderer(renderer), _art(art), _text(text), _quads(renderer) {}

// Runs while the SDL renderer still exists, because destroying a renderer frees its textures too.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, solid] : _solids) SDL_DestroyTexture(solid.texture);
}

// Returns false when the rectangle is small or its texture cannot be made, and DrawSprite then
// fills it directly.
bool SdlRenderer::DrawSolid(const SDL_FRect& dst, const Color& colour) {
    // Software blending of a filled rectangle runs a generic per-pixel loop; a blit of an opaque
    // texture with a constant alpha takes SDL's fast path instead, several times quicker.
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    // The limit is the area of a 128 by 128 square: 200 by 80 (16000) is left to the plain fill,
    // 200 by 100 (20000) gets a texture.
    if (w * h < 16384) return false;
    // Alpha stays out of the key, so a rectangle that only fades keeps using one texture. Red 255,
    // green 128, blue 0 packs to 0xFF8000.
    const Uint32 rgb = (Uint32{Color::ToByte(colour.r)} << 16) | (Uint32{Color::ToByte(colour.g)} << 8) |
                       Color::ToByte(colour.b);
    // A colour being tweened would make a texture a frame; keep only the few most recent.
    if (_solids.size() >= 8 && !_solids.count({w, h, rgb})) {
        // Only a new key arriving at a full cache gets here. The entry with the lowest frame
        // number goes, which keeps the map at eight or fewer.
        auto oldest = _solids.begin();
        for (auto it = _solids.begin(); it != _solids.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        SDL_DestroyTexture(oldest->second.texture);
        _solids.erase(oldest);
    }
    // A new key inserts an entry with a null texture, which marks it as still to be made. If
    // creation fails the entry stays that way, so the next call tries again.
    Solid& solid = _solids[{w, h, rgb}];
    if (!solid.texture) {
        solid.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!solid.texture) return false;
        const std::vector<Uint32> px(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb);
        SDL_UpdateTexture(solid.texture, nullptr, px.data(), w * 4);
        // Without blend mode the alpha set below would have no effect and a translucent rectangle
        // would cover what is under it.
        SDL_SetTextureBlendMode(solid.texture, SDL_BLENDMODE_BLEND);
    }
    solid.lastUsed = _frame;
    // Set on each draw, since rectangles of the same size and colour but different alpha share
    // this texture.
    SDL_SetTextureAlphaMod(solid.texture, Color::ToByte(colour.a));
    const SDL_Rect exact{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h};
    SDL_RenderCopy(_renderer, solid.texture, nullptr, &exact);
    return true;
}

// Draw and Keep both start here, so the frame number and the art library's clock advance equally
// whether or not the frame is drawn.
void SdlRenderer::BeginFrame() {
    _quads.ResetCounts();
    _art.Tick();
    // Plain rectangles of sizes no longer shown go after a few seconds.
    if (++_frame % 60 == 0) {
        for (auto it = _solids.begin(); it != _solids.end();) {
            // The sweep runs every 60 frames, so an unused texture goes 301 to 360 frames after
            // its last use. One last used on frame 60 survives frame 360, as 300 is not over the
            // limit, and goes on frame 420.
            if (_frame - it->second.lastUsed > 300) {
                SDL_DestroyTexture(it->second.texture);
                it = _solids.erase(it);
            } else {
                ++it;
            }
        }
    }
}

SDL_Rect SdlRenderer::ViewOf(const DrawList& list) {
    return {static_cast<int>(std::lround(list.viewX)), static_cast<int>(std::lround(list.viewY)),
            static_cast<int>(std::lround(list.viewWidth)), static_cast<int>(std::lround(list.viewHeight))};
}

// The whole target is cleared to the bar colour first; painting the view over it leaves the bars
// at the edges. Commands follow in list order, so later ones cover earlier ones.
void SdlRenderer::Draw(const DrawList& list) {
    BeginFrame();
    SetColour(_renderer, list.barColor);
    SDL_RenderClear(_renderer);
    const SDL_Rect view = ViewOf(list);
    SDL_Texture* backdrop = _backdrop ? _art.Backdrop() : nullptr;
    if (backdrop) {
        SDL_RenderCopy(_renderer, backdrop, nullptr, &view);
    } else {
        SetColour(_renderer, list.clearColor);
        SDL_RenderFillRect(_renderer, &view);
    }
    // Nothing of the game is drawn over the bars.
    _view = view;
    // _clip mirrors the rectangle last asked for. ApplyClip compares against it, so it has to be
    // reset along with SDL's own clip.
    _clip = view;
    SDL_RenderSetClipRect(_renderer, &_clip);
    for (const DrawCommand& c : list.commands) {
        if (c.color.a <= 0.0f) continue;
        ApplyClip(c);
        if (_clip.w <= 0 || _clip.h <= 0) continue;
        if (c.kind == DrawCommand::Kind::TEXT)
            DrawText(c);
        else
            DrawSprite(c);
    }
    // Lifted so that whatever is drawn next, such as the console, is not cut by the last command's
    // clip.
    SDL_RenderSetClipRect(_renderer, nullptr);
}

// The same choices as Draw, in the same order, so a face is asked for on exactly the frames a
// drawn run would ask for it; texts and plain rectangles come out the same whenever they are
// made, so they are left for the frame that is drawn.
void SdlRenderer::Keep(const DrawList& list) {
    BeginFrame();
    _view = ViewOf(list);
    for (const DrawCommand& c : list.commands) {
        // These are the commands for which DrawSprite never reaches ExactFace: texts, plain
        // rectangles and flipped sprites.
        if (c.color.a <= 0.0f || c.kind == DrawCommand::Kind::TEXT || !c.atlas || c.flipX || c.flipY)
            continue;
        // ClipOf rather than ApplyClip, as nothing is drawn and the SDL renderer's state should
        // stay untouched.
        const SDL_Rect clip = ClipOf(c);
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_Rect src{};
        if (!SourceOf(c, src).texture) continue;
        const SDL_FRect dst{c.center.x - c.size.x * 0.5f, c.center.y - c.size.y * 0.5f, c.size.x, c.size.y};
        // The result is dropped on purpose; asking for the face is what moves its making forward.
        ExactFace(c, src, dst);
    }
}

SDL_Rect SdlRenderer::ClipOf(const DrawCommand& c) const {
    SDL_Rect want = _view;
    if (c.clip) {
        // Rounds outward so partly covered pixels stay visible: a clip from 10.4 with width 20.2
        // ends at 30.6 and becomes 10 to 31, 21 pixels wide.
        const SDL_Rect mask{
            static_cast<int>(std::floor(c.clipX)), static_cast<int>(std::floor(c.clipY)),
            static_cast<int>(std::ceil(c.clipX + c.clipWidth)) - static_cast<int>(std::floor(c.clipX)),
            static_cast<int>(std::ceil(c.clipY + c.clipHeight)) - static_cast<int>(std::floor(c.clipY))};
        if (!SDL_IntersectRect(&_view, &mask, &want)) want = {0, 0, 0, 0};
    }
    return want;
}

void SdlRenderer::ApplyClip(const DrawCommand& c) {
    const SDL_Rect want = ClipOf(c);
    if (SDL_RectEquals(&want, &_clip)) return;
    // An empty clip is remembered but not sent to SDL; Draw skips the command. The next visible
    // clip then differs from it and is set again.
    _clip = want;
    if (_clip.w > 0 && _clip.h > 0) SDL_RenderSetClipRect(_renderer, &_clip);
}

SdlArtLibrary::Source SdlRenderer::SourceOf(const DrawCommand& c, SDL_Rect& src) const {
    const auto source = _art.Lookup(c.atlas, c.frame);
    if (!source.texture) return source;
    const SDL_Rect& r = source.rect;
    // Both edges are rounded from the frame's origin, so slices that share an edge meet without a
    // gap. With x 100 and width 50, u from 0.25 to 0.5 gives pixels 113 to 125, and the next slice
    // starts at 125. A very thin slice still gets one pixel.
    src = {r.x + static_cast<int>(std::lround(c.u0 * r.w)), r.y + static_cast<int>(std::lround(c.v0 * r.h)),
           0, 0};
    src.w = std::max(1, r.x + static_cast<int>(std::lround(c.u1 * r.w)) - src.x);
    src.h = std::max(1, r.y + static_cast<int>(std::lround(c.v1 * r.h)) - src.y);
    return source;
}

SdlArtLibrary::Source SdlRenderer::ExactFace(const DrawCommand& c, const SDL_Rect& src,
                                             const SDL_FRect& dst) {
    const bool whole = c.u0 == 0.0f && c.v0 == 0.0f && c.u1 == 1.0f && c.v1 == 1.0f;
    // An empty result tells the caller to draw the atlas frame itself. A 64 pixel face shown at
    // 64.5 counts as natural size and stays with the atlas; shown at 80 it asks for a variant.
    if (!whole || std::fabs(c.angle) >= 0.05f || SdlQuads::NaturalSize(src, dst)) return {};
    return _art.Variant(c.atlas, c.frame, static_cast<int>(std::lround(dst.w)),
                        static_cast<int>(std::lround(dst.h)));
}

void SdlRenderer::DrawSprite(const DrawCommand& c) {
    SDL_FRect dst{c.center.x - c.size.x * 0.5f, c.center.y - c.size.y * 0.5f, c.size.x, c.size.y};
    if (!c.atlas) {
        if (std::fabs(c.angle) < 0.05f && DrawSolid(dst, c.color)) return;
        if (std::fabs(c.angle) < 0.05f) {
            SetColour(_renderer, c.color);
            SDL_RenderFillRectF(_renderer, &dst);
        } else {
            // SDL's rectangle fill cannot turn, so a rotated plain rectangle is drawn as a tinted
            // white quad.
            const auto white = _art.White();
            _quads.Draw(white.texture, white.rect, dst, c.angle, TintOf(c.color));
        }
        return;
    }
    SDL_Rect src{};
    const auto source = SourceOf(c, src);
    if (!source.texture) return;
    if (c.flipX || c.flipY) {
        // SdlQuads takes no flip, so this goes straight to SDL and is missing from the quad
        // counts. Colour and alpha must be set here, because the shared atlas texture keeps those
        // of its last draw.
        const auto flip = static_cast<SDL_RendererFlip>((c.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                        (c.flipY ? SDL_FLIP_VERTICAL : 0));
        const Tint t = TintOf(c.color);
        SDL_SetTextureColorMod(source.texture, t.r, t.g, t.b);
        SDL_SetTextureAlphaMod(source.texture, t.a);
        SDL_RenderCopyExF(_renderer, source.texture, &src, &dst, c.angle, nullptr, flip);
        return;
    }
    if (const auto exact = ExactFace(c, src, dst); exact.texture) {
        _quads.Draw(exact.texture, exact.rect, dst, 0, TintOf(c.color));
        return;
    }
    _quads.Draw(source.texture, src, dst, c.angle, TintOf(c.color));
}

void SdlRenderer::DrawText(const DrawCommand& c) {
    if (!_text || c.text.empty() || c.fontPixels < 1.0f) return;
    const TextAlign align = HorizontalOf(c.alignment);
    // An unwrapped text passes 0, so a wrapped one passes at least 1 even when its box is narrower
    // than a pixel.
    const int wrapWidth = c.wrap ? std::max(1, static_cast<int>(c.size.x)) : 0;
    const TextRun* run =
        _text->Get(c.text, static_cast<int>(std::lround(c.fontPixels)), wrapWidth, align, c.bold);
    if (!run) return;
    // Place the run in its box unrotated, then turn that offset about the box's centre.
    float dx = 0, dy = 0;
    // In a box 200 wide, a left-aligned run of 120 gets dx -40. Its left edge is then 40 + 60 =
    // 100 left of the centre, exactly the box's edge.
    if (align == TextAlign::LEFT) dx = (run->width - c.size.x) * 0.5f;
    if (align == TextAlign::RIGHT) dx = (c.size.x - run->width) * 0.5f;
    const int v = VerticalOf(c.alignment);
    if (v < 0) dy = (run->height - c.size.y) * 0.5f;
    if (v > 0) dy = (c.size.y - run->height) * 0.5f;
    const float rad = c.angle * 3.14159265f / 180.0f;
    // With y pointing down, a positive angle turns clockwise: at 90 degrees the offset (-40, 0)
    // becomes (0, -40). The quad turns the run by the same angle about its own centre, so text and
    // box stay aligned.
    const float cx = c.center.x + dx * std::cos(rad) - dy * std::sin(rad);
    const float cy = c.center.y + dx * std::sin(rad) + dy * std::cos(rad);
    const SDL_FRect dst{cx - run->width * 0.5f, cy - run->height * 0.5f, static_cast<float>(run->width),
                        static_cast<float>(run->height)};
    _quads.Draw(run->texture, {0, 0, run->width, run->height}, dst, c.angle, TintOf(c.color));
}

void SdlRenderer::DrawConsole(const std::vector<std::string>& lines, const DrawList& list) {
    if (!_text) return;
    // A view 960 high gives 16 pixel text and lines of 16 + 5 = 21 pixels. With 14 lines the band
    // is 15 lines, 315 pixels, high; the spare line is split above and below the text.
    const int fontPixels = std::max(10, static_cast<int>(list.viewHeight / 60));
    const int lineHeight = fontPixels + fontPixels / 3;
    const int shown = std::min<int>(static_cast<int>(lines.size()), 14);
    const SDL_FRect band{list.viewX, list.viewY, list.viewWidth,
                         static_cast<float>(lineHeight * (shown + 1))};
    SDL_SetRenderDrawColor(_renderer, 20, 10, 16, 190);
    SDL_RenderFillRectF(_renderer, &band);
    float y = list.viewY + lineHeight * 0.5f;
    // Starts at the newest lines that fit: of 20, indices 6 to 19 are shown, oldest at the top.
    for (int i = static_cast<int>(lines.size()) - shown; i < static_cast<int>(lines.size()); ++i) {
        const TextRun* run = _text->Get(lines[static_cast<std::size_t>(i)], fontPixels);
        if (run) {
            const SDL_FRect dst{list.viewX + fontPixels * 0.5f, y, static_cast<float>(run->width),
                                static_cast<float>(run->height)};
            _quads.Draw(run->texture, {0, 0, run->width, run->height}, dst, 0, {255, 236, 200, 255});
        }
        // Advances even when a line has no run, so the lines after it keep their places.
        y += lineHeight;
    }
}

}  // namespace Platform::Sdl
