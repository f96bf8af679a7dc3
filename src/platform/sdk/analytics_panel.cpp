/*
 * Paints a text panel over the game and toggles it with F1. One object, created during static
 * initialization, is registered both with the runtime, for key input and resets, and with the
 * renderer, for drawing; the public functions forward to it. On each drawn frame the text is built
 * afresh from the game's callback, the recorded analytics and the remote values, then rasterized
 * line by line. Building the text does not look at the visibility flag, so the lines can be read
 * while the panel is hidden.
 */
#include "platform/sdk/analytics_panel.h"

#include <algorithm>
#include <memory>

#include "platform/input/input.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/sdk/analytics_sdk.h"

namespace engine::sdk {
namespace {

// Tests string and integer first and takes double as what remains; std::get would throw for a
// value of a further type.
std::string ParamText(const Parameter& p) {
  if (auto* t = std::get_if<std::string>(&p.value)) return p.name + "=" + *t;
  if (auto* i = std::get_if<int64_t>(&p.value)) return Str(p.name, "=", *i);
  return p.name + "=" + FormatDouble(std::get<double>(p.value));
}

class PanelModule : public Module {
 public:
  static PanelModule& Get() {
    static PanelModule* m = new PanelModule();  // registered with the runtime for the process
    return *m;
  }
  bool shown = false;
  std::function<std::vector<std::string>()> gameLines;

  // After the input layer's poll (priority -100), so this frame's keys are known; a headless
  // script can press F1 too.
  void InputPoll() override {
    if (Input::GetKeyDown(KeyCode::F1)) shown = !shown;
  }
  void OnReset() override {
    shown = false;
    gameLines = nullptr;
  }

  void DrawPanel(DrawList& list) {
    if (!shown) return;
    std::vector<std::string> lines = Lines();
    // The text size follows the window height in whole pixels: 1080 / 64 gives 16, while 640 / 64
    // gives 10 and is raised to 11.
    int size = std::max(11, Renderer::Get().height() / 64);
    float pad = static_cast<float>(size) * 0.6f;
    float lineH = static_cast<float>(size) * 1.3f;
    float maxW = static_cast<float>(Renderer::Get().width()) - 2 * pad;
    std::vector<std::shared_ptr<Texture>> textures;
    float w = 0;
    for (const std::string& l : lines) {
      // An empty line pushes a null texture, so it keeps its slot and still moves y down by one
      // line in the drawing loop.
      textures.push_back(l.empty() ? nullptr : TextRasterizer::Render(l, size, Color{0.9f, 0.95f, 1.0f, 1}));
      if (textures.back()) w = std::max(w, static_cast<float>(textures.back()->width()));
    }
    w = std::min(w, maxW);
    float h = lineH * static_cast<float>(lines.size());
    list.AddRect(pad / 2, pad / 2, w + pad * 2, h + pad, Color{0.05f, 0.07f, 0.1f, 0.82f});
    float y = pad;
    for (auto& t : textures) {
      if (t) {
        // A line wider than the screen is squeezed rather than cut.
        float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
        // Both sides shrink by the same factor: with maxW 900, a texture 1200 wide and 20 high is
        // drawn 900 by 15. The height goes first because it needs the unchanged tw.
        if (tw > maxW) {
          th *= maxW / tw;
          tw = maxW;
        }
        list.AddRect(pad * 1.5f, y, tw, th, Color::White(), t.get());
      }
      y += lineH;
    }
    drawn_ = std::move(textures);  // kept alive until the frame is flushed
  }

  // Each query takes and releases the analytics lock by itself, so the sections are separate
  // snapshots. The game's callback runs with none of those locks held here and may itself call the
  // analytics functions.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out{"Analytics (F1)"};
    if (auto& g = Get().gameLines) {
      for (auto& l : g()) out.push_back(l);
    } else {
      out.push_back("game: no tracking host");
    }
    out.push_back("");
    out.push_back("Last events:");
    auto events = AnalyticsSdk::Recent(AnalyticsRecord::Kind::Event, AnalyticsPanel::kRecent);
    if (events.empty()) out.push_back("  (none)");
    for (const AnalyticsRecord& r : events) {
      std::string l = "  " + r.name;
      for (const Parameter& p : r.params) l += " " + ParamText(p);
      out.push_back(l);
    }
    out.push_back("Last properties:");
    auto props = AnalyticsSdk::Recent(AnalyticsRecord::Kind::Property, AnalyticsPanel::kRecent);
    if (props.empty()) out.push_back("  (none)");
    for (const AnalyticsRecord& r : props) out.push_back("  " + r.name + " = " + r.value);
    out.push_back("Remote values:");
    auto values = RemoteConfig::AllValues();
    if (values.empty()) out.push_back("  (none)");
    for (const RemoteConfig::Entry& e : values)
      out.push_back("  " + e.key + " = " + e.value.StringValue() + " (" + ValueSourceName(e.value.Source()) + ")");
    return out;
  }

 private:
  PanelModule() {
    Runtime::Get().AddModule(this, -80);
    Renderer::Get().AddOverlay(950, [this](DrawList& list) { DrawPanel(list); });
  }
  std::vector<std::shared_ptr<Texture>> drawn_;
};

// Forces the module into being at startup; otherwise F1 would do nothing until some code called
// the panel's public functions.
const bool kRegistered = (PanelModule::Get(), true);

}  // namespace

void AnalyticsPanel::Show(bool shown) { PanelModule::Get().shown = shown; }
bool AnalyticsPanel::shown() { return PanelModule::Get().shown; }
void AnalyticsPanel::SetGameLines(std::function<std::vector<std::string>()> lines) {
  PanelModule::Get().gameLines = std::move(lines);
}
std::vector<std::string> AnalyticsPanel::Lines() { return PanelModule::Lines(); }

}  // namespace engine::sdk
