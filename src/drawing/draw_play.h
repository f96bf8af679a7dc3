#pragma once
// What the stroke controller asks of level play, which sits above drawing: the level library installs
// an implementation. With none installed every call does nothing.
namespace DrawMesh {

class IDrawPlay {
 public:
  virtual ~IDrawPlay() = default;
  // Releases the bike and starts the ride.
  virtual void RunBike() = 0;
  // The current level's no-draw boxes stop blocking.
  virtual void ActiveTrigger() = 0;
  // The current level's tutorial hint hides.
  virtual void HideTutorial() = 0;
  // The repeating vibration while drawing, when vibration is on.
  virtual void VibrateDraw() = 0;
  virtual void CancelVibrate() = 0;

  // nullptr uninstalls. The caller keeps the implementation alive while it is installed.
  static void Install(IDrawPlay* play);
  static IDrawPlay* Installed();
};

}  // namespace DrawMesh
