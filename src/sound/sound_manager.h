#pragma once
// Plays every sound of the game. The interface is static: game code plays a sound by its name, looked
// up once in the sound table and played as music or as a sound. Each playing clip is a channel
// (Audio) in the table of its type; a clip played again reuses its channel, and finished channels
// wait in a pool for reuse. The manager's object, made on first use, survives scene loads; it updates
// every channel once per frame in real time, so fades go on while the game's time scale is 0.
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/sound_data.h"
#include "data/sound_name.h"
#include "sound/audio.h"

namespace Parlow::Sound {

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  using AudioTable = std::map<int, std::shared_ptr<Audio>>;

  // ---- Used by the game.
  static void PlaySound(SoundName soundName);
  static void StopMusic(SoundName soundName);
  static void StopAllMusic();

  // Volume factors. A factor set here acts from the next frame.
  static float GlobalVolume();
  static void SetGlobalVolume(float v);
  static float GlobalMusicVolume();
  static void SetGlobalMusicVolume(float v);
  static float GlobalSoundsVolume();
  static void SetGlobalSoundsVolume(float v);
  static float GlobalUISoundsVolume();
  static void SetGlobalUISoundsVolume(float v);
  // Kept for callers; reuse is decided per channel (Audio::IsIgnoreDuplicateAudio).
  static bool IgnoreDuplicateMusic();
  static void SetIgnoreDuplicateMusic(bool v);
  static bool IgnoreDuplicateSounds();
  static void SetIgnoreDuplicateSounds(bool v);
  static bool IgnoreDuplicateUISounds();
  static void SetIgnoreDuplicateUISounds(bool v);

  // ---- The rest; play and prepare return the channel's id. No source transform: the manager's object.
  static int PlayMusic(Clip clip);
  static int PlayMusic(Clip clip, float volume);
  static int PlayMusic(Clip clip, float volume, bool loop, bool persist);
  static int PlayMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds);
  static int PlayMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds,
                       float currentMusicfadeOutSeconds, engine::Transform* sourceTransform);
  static int PlaySound(Clip clip);
  static int PlaySound(Clip clip, float volume);
  static int PlaySound(Clip clip, bool loop);
  static int PlaySound(Clip clip, float volume, bool loop, engine::Transform* sourceTransform);
  static int PlayUISound(Clip clip);
  static int PlayUISound(Clip clip, float volume);
  static int PlayBasicSound(Clip clip, float volume);
  static int PlayBasicSound(SoundName soundName);

  static int PrepareMusic(Clip clip);
  static int PrepareMusic(Clip clip, float volume);
  static int PrepareMusic(Clip clip, float volume, bool loop, bool persist);
  static int PrepareMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds);
  static int PrepareMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds,
                          float fadeOutSeconds, float currentMusicfadeOutSeconds, engine::Transform* sourceTransform);
  static int PrepareSound(Clip clip);
  static int PrepareSound(Clip clip, float volume);
  static int PrepareSound(Clip clip, bool loop);
  static int PrepareSound(Clip clip, float volume, bool loop, engine::Transform* sourceTransform);
  static int PrepareUISound(Clip clip);
  static int PrepareUISound(Clip clip, float volume);

  // Lookups include the pool.
  static Audio* GetAudio(int audioID);
  static Audio* GetAudio(const Clip& clip);
  static Audio* GetMusicAudio(int audioID);
  static Audio* GetMusicAudio(const Clip& clip);
  static Audio* GetSoundAudio(int audioID);
  static Audio* GetSoundAudio(const Clip& clip);
  static Audio* GetUISoundAudio(int audioID);
  static Audio* GetUISoundAudio(const Clip& clip);

  static void StopAll();
  static void StopAll(float musicFadeOutSeconds);  // each channel keeps its own fade-out
  static void StopAllMusic(float fadeOutSeconds);
  static void StopAllSounds();
  static void StopAllUISounds();
  static void PauseAll();
  static void PauseAllMusic();
  static void PauseAllSounds();
  static void PauseAllUISounds();
  static void ResumeAll();
  static void ResumeAllMusic();
  static void ResumeAllSounds();
  static void ResumeAllUISounds();

  static void DisableIgnoreDuplicateAudio(AudioType audioType, const Clip& clip);
  static void EnableBasicAudio(AudioType audioType, const Clip& clip);
  static bool RestoreAudioFromPool(AudioType audioType, int audioID);

  static SoundManager* Instance();
  static engine::GameObject* Gameobject();
  // The shared source on which basic channels play their clip once.
  static engine::AudioSource* GlobalAudioSource();

  // Channel use.
  static float TypeVolume(AudioType type);
  // A channel (active or pooled) holds this source, or it is the shared one.
  static bool IsSourceHeld(const engine::AudioSource* source);
  // Read-only views of the tables (tests, tools).
  static const AudioTable& Table(AudioType type);
  static const AudioTable& Pool();

  void LateUpdate() override;
  void OnSceneLoaded(engine::Scene& scene) override;
  void OnDestroy() override;

 private:
  struct State;
  static State& S();
  static void EnsureSetUp();
  void Init();
  static AudioTable& TableOf(AudioType type);
  static const SoundElement* Row(SoundName soundName);
  static int PrepareAudio(AudioType audioType, Clip clip, float volume, bool loop, bool persist, float fadeIn,
                          float fadeOut, engine::Transform* sourceTransform);
  static int PlayAudio(AudioType audioType, Clip clip, float volume, bool loop, bool persist, float fadeIn,
                       float fadeOut, engine::Transform* sourceTransform);
  static Audio* Find(const AudioTable& table, int audioID);
  static Audio* Find(AudioType type, const Clip& clip);
  static void StopTable(AudioType type);
  static void PauseTable(AudioType type, bool pause);
};

}  // namespace Parlow::Sound
