/*
 * Keeps the audio channels in one table per type plus a pool of finished ones, and steps them once
 * a frame. The play calls go through PrepareAudio, which reuses or creates a channel, and then
 * Audio::Play; LateUpdate fades the started channels and moves finished ones to the pool, where
 * the same clip finds them again. A scene load drops the used channels that are not persistent.
 * The state is one static object, not part of the component, and EnsureSetUp has to run before it
 * is used: the internal helpers TableOf, Find, Row and TypeVolume rely on their callers for that.
 */
#include "sound/sound_manager.h"

#include <stdexcept>

#include "core/player_prefabs.h"
#include "core/utility_game.h"
#include "data/load_resources_controller.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/store/prefs.h"

namespace Parlow::Sound {

using engine::GameObject;

ENGINE_DEFINE_COMPONENT(SoundManager, engine::Component)

namespace {

const char* kClipNull = "[Zevo Sound Manager] Audio clip is null";
// The passes over all types walk this list: a type missing here would be neither updated, stopped,
// paused nor cleared on a scene load.
constexpr AudioType kTypes[] = {AudioType::Music, AudioType::Sound, AudioType::UISound};

// Used for log messages; a value without a name in the enum is given as its number.
std::string NameOf(SoundName n) {
  for (auto& [name, value] : engine::EnumTraits<SoundName>::Values())
    if (value == static_cast<int64_t>(n)) return name;
  return std::to_string(static_cast<int>(n));
}

std::shared_ptr<SoundData> LoadSoundTable() { return LoadResourcesController::Instance()->LoadSoundData(); }

}  // namespace

// Shared by the static functions and the component. The tables hold shared pointers, so one
// channel can be in a table and in the pool at the same time.
struct SoundManager::State {
  bool setUp = false;
  bool initialized = false;
  bool ignoreDuplicateMusic = false;
  bool ignoreDuplicateSounds = false;
  bool ignoreDuplicateUISounds = false;
  // These factors multiply a channel's own volume in Audio::Update: a channel at 0.5 under a type
  // factor of 0.8 and a global one of 1 sounds at 0.4.
  float globalVolume = 1;
  float globalMusicVolume = 1;
  float globalSoundsVolume = 1;
  float globalUISoundsVolume = 1;
  // Basic channels play their one-shots on this source, and no channel owns it.
  engine::Ref<engine::AudioSource> globalAudioSource;
  engine::Ref<SoundManager> instance;
  AudioTable musicAudio, soundsAudio, UISoundsAudio, audioPool;
  AudioTable other;  // the table of a type outside the three: always empty when asked for
  // Rows by name; a name the table lacks is cached as empty, so the table is searched once per name.
  std::unordered_map<SoundName, std::optional<SoundElement>> soundDict;
  std::vector<int> ids;  // the frame pass's copy of a table's ids
};

SoundManager::State& SoundManager::S() {
  static State s;
  return s;
}

void SoundManager::EnsureSetUp() {
  State& s = S();
  if (s.setUp) return;
  // Must be set before Instance() is called below: Instance() calls EnsureSetUp itself, and the
  // two would recurse without end.
  s.setUp = true;
  s.instance = nullptr;
  s.initialized = false;
  s.soundDict.clear();
  Instance()->Init();
}

SoundManager* SoundManager::Instance() {
  EnsureSetUp();
  State& s = S();
  if (!s.instance) {
    // A manager already present in a scene is taken before a new object is made, so the two don't
    // exist side by side.
    if (auto* found = engine::FindObjectOfType<SoundManager>()) {
      s.instance = found;
    } else {
      GameObject* go = GameObject::Create("ZevoSoundManager");
      s.instance = go->AddComponent<SoundManager>();
      if (!s.globalAudioSource) s.globalAudioSource = go->AddComponent<engine::AudioSource>();
    }
  }
  return s.instance.Get();
}

GameObject* SoundManager::Gameobject() { return &Instance()->gameObject(); }

engine::AudioSource* SoundManager::GlobalAudioSource() {
  EnsureSetUp();
  State& s = S();
  // A manager placed in a scene came without one: basic channels still need somewhere to play.
  if (!s.globalAudioSource) s.globalAudioSource = Gameobject()->AddComponent<engine::AudioSource>();
  return s.globalAudioSource.Get();
}

// Runs once per set-up. Without the guard a second call would empty the tables while their
// channels still sound.
void SoundManager::Init() {
  State& s = S();
  if (s.initialized) return;
  s.musicAudio.clear();
  s.soundsAudio.clear();
  s.UISoundsAudio.clear();
  s.audioPool.clear();
  s.globalVolume = 1;
  // A switched-off sound stays off from the start, not only once the settings window touches it.
  s.globalMusicVolume = PlayerDataPrefabs::MUSIC_ON() ? engine::PlayerPrefs::GetFloat(UtilityGame::VolumeMusic, 1) : 0;
  s.globalSoundsVolume = PlayerDataPrefabs::SOUND_ON() ? engine::PlayerPrefs::GetFloat(UtilityGame::VolumeSoundFx, 1) : 0;
  s.globalUISoundsVolume = 1;
  s.ignoreDuplicateMusic = s.ignoreDuplicateSounds = s.ignoreDuplicateUISounds = false;
  s.initialized = true;
  // The manager outlives scene changes, so persistent music can go on; OnSceneLoaded decides which
  // channels are dropped.
  engine::DontDestroyOnLoad(&gameObject());
}

void SoundManager::OnDestroy() {
  // Only a reset of the whole runtime takes the manager away: the next use starts a new run.
  State& s = S();
  // Another manager component being destroyed must not wipe the state of the one in use.
  if (s.instance.Raw() != this) return;
  s.musicAudio.clear();
  s.soundsAudio.clear();
  s.UISoundsAudio.clear();
  s.audioPool.clear();
  s.soundDict.clear();
  s.globalAudioSource = nullptr;
  s.instance = nullptr;
  s.initialized = false;
  // With setUp cleared, the next public call goes through EnsureSetUp again and builds a fresh
  // manager.
  s.setUp = false;
}

// ---- Volume factors and flags.

float SoundManager::GlobalVolume() { return EnsureSetUp(), S().globalVolume; }
// Setting up first matters for the setters: otherwise a later Init would overwrite the value just
// stored. Channels already playing follow the new factor at their next Audio::Update, since it is
// read there on each pass.
void SoundManager::SetGlobalVolume(float v) { EnsureSetUp(), S().globalVolume = v; }
float SoundManager::GlobalMusicVolume() { return EnsureSetUp(), S().globalMusicVolume; }
void SoundManager::SetGlobalMusicVolume(float v) { EnsureSetUp(), S().globalMusicVolume = v; }
float SoundManager::GlobalSoundsVolume() { return EnsureSetUp(), S().globalSoundsVolume; }
void SoundManager::SetGlobalSoundsVolume(float v) { EnsureSetUp(), S().globalSoundsVolume = v; }
float SoundManager::GlobalUISoundsVolume() { return EnsureSetUp(), S().globalUISoundsVolume; }
void SoundManager::SetGlobalUISoundsVolume(float v) { EnsureSetUp(), S().globalUISoundsVolume = v; }
bool SoundManager::IgnoreDuplicateMusic() { return EnsureSetUp(), S().ignoreDuplicateMusic; }
void SoundManager::SetIgnoreDuplicateMusic(bool v) { EnsureSetUp(), S().ignoreDuplicateMusic = v; }
bool SoundManager::IgnoreDuplicateSounds() { return EnsureSetUp(), S().ignoreDuplicateSounds; }
void SoundManager::SetIgnoreDuplicateSounds(bool v) { EnsureSetUp(), S().ignoreDuplicateSounds = v; }
bool SoundManager::IgnoreDuplicateUISounds() { return EnsureSetUp(), S().ignoreDuplicateUISounds; }
void SoundManager::SetIgnoreDuplicateUISounds(bool v) { EnsureSetUp(), S().ignoreDuplicateUISounds = v; }

float SoundManager::TypeVolume(AudioType type) {
  State& s = S();
  switch (type) {
    case AudioType::Music: return s.globalMusicVolume;
    case AudioType::Sound: return s.globalSoundsVolume;
    case AudioType::UISound: return s.globalUISoundsVolume;
  }
  // A type outside the three is left unscaled.
  return 1;
}

// ---- Tables.

SoundManager::AudioTable& SoundManager::TableOf(AudioType type) {
  State& s = S();
  switch (type) {
    case AudioType::Music: return s.musicAudio;
    case AudioType::Sound: return s.soundsAudio;
    case AudioType::UISound: return s.UISoundsAudio;
  }
  // Emptied at each request, so a channel filed under an unknown type is gone by the time
  // PlayAudio looks for it, and it is not played.
  s.other.clear();
  return s.other;
}

const SoundManager::AudioTable& SoundManager::Table(AudioType type) {
  EnsureSetUp();
  return TableOf(type);
}

const SoundManager::AudioTable& SoundManager::Pool() {
  EnsureSetUp();
  return S().audioPool;
}

Audio* SoundManager::Find(const AudioTable& table, int audioID) {
  auto it = table.find(audioID);
  return it == table.end() ? nullptr : it->second.get();
}

Audio* SoundManager::Find(AudioType type, const Clip& clip) {
  // The type's own table is searched before the pool, so a channel still in use wins over a
  // finished one. The pool mixes the types, hence the type check.
  for (const AudioTable* t : {&TableOf(type), &S().audioPool})
    for (auto& [id, a] : *t)
      if (a->GetClip() == clip && a->Type() == type) return a.get();
  return nullptr;
}

// Audio::CreateSource asks this before it takes over a disabled source. The pool has to be
// searched too: a finished channel keeps its source disabled for its next play, and handing that
// source to another channel would leave two steering one sound.
bool SoundManager::IsSourceHeld(const engine::AudioSource* source) {
  State& s = S();
  if (!source) return false;
  if (s.globalAudioSource.Get() == source) return true;
  for (const AudioTable* t : {&s.musicAudio, &s.soundsAudio, &s.UISoundsAudio, &s.audioPool})
    for (auto& [id, a] : *t)
      if (a->OwnsSource() && a->AudioSource() == source) return true;
  return false;
}

// Called from Audio::Play for a channel marked as pooled; a false result makes that play do
// nothing.
bool SoundManager::RestoreAudioFromPool(AudioType audioType, int audioID) {
  EnsureSetUp();
  State& s = S();
  auto it = s.audioPool.find(audioID);
  if (it == s.audioPool.end()) return false;
  // Stored in the table before it leaves the pool, so the channel keeps an owner throughout: it is
  // in the middle of its own Play. If the id is in the table already, emplace leaves that entry as
  // it is.
  TableOf(audioType).emplace(audioID, it->second);
  s.audioPool.erase(it);
  return true;
}

// ---- Playing by name.

const SoundElement* SoundManager::Row(SoundName soundName) {
  State& s = S();
  auto it = s.soundDict.find(soundName);
  if (it == s.soundDict.end()) {
    std::optional<SoundElement> row;
    if (auto data = LoadSoundTable())
      for (const SoundElement& e : data->soundElements)
        if (e.soundName == soundName) {
          // The row is copied, so the cached one doesn't depend on the loaded table staying in
          // memory.
          row = e;
          break;
        }
    if (!row) engine::LogWarning("[Zevo Sound Manager] The sound table has no row for " + NameOf(soundName));
    it = s.soundDict.emplace(soundName, std::move(row)).first;
  }
  // The pointer leads into the cache and holds until OnDestroy or a new set-up clears it.
  return it->second ? &*it->second : nullptr;
}

void SoundManager::PlaySound(SoundName soundName) {
  EnsureSetUp();
  const SoundElement* row = Row(soundName);
  if (!row) return;  // logged once, when the name was first looked up
  switch (row->audioType) {
    case AudioType::Music:
      PlayMusic(row->clip.ptr, row->volume, row->loop, row->persist, row->fadeInSeconds, row->fadeOutSeconds);
      return;
    case AudioType::Sound:
      // A sound takes just the clip and volume from its row; it plays once, without fades, and is
      // not persistent.
      PlaySound(row->clip.ptr, row->volume);
      return;
    case AudioType::UISound:
      return;
  }
  // A row with a type outside the table is a content fault: report it and play nothing rather than
  // end the game.
  engine::LogError("[Zevo Sound Manager] audio type " + std::to_string(static_cast<int>(row->audioType)) + " of " +
                   NameOf(soundName) + " is out of range");
}

void SoundManager::StopMusic(SoundName soundName) {
  EnsureSetUp();
  State& s = S();
  // Looks only in the cache: a name never looked up can't have been played by name, so the sound
  // table is not loaded just to stop it.
  auto it = s.soundDict.find(soundName);
  if (it == s.soundDict.end() || !it->second) return;  // never played, or not in the table
  // Stop only begins the fade to 0; the source goes silent in a later frame pass, after the
  // channel's fade-out time.
  if (Audio* a = Find(it->second->audioType, it->second->clip.ptr)) a->Stop();
}

int SoundManager::PlayBasicSound(SoundName soundName) {
  EnsureSetUp();
  const SoundElement* row = Row(soundName);
  // Channel ids count up from 0, so -1 can't be mistaken for one.
  if (!row) return -1;
  return PlayBasicSound(row->clip.ptr, row->volume);
}

// ---- Preparing and playing channels.

int SoundManager::PrepareAudio(AudioType audioType, Clip clip, float volume, bool loop, bool persist, float fadeIn,
                               float fadeOut, engine::Transform* sourceTransform) {
  EnsureSetUp();
  State& s = S();
  if (!clip) engine::LogError(kClipNull);
  AudioTable& table = TableOf(audioType);
  // One clip normally has one channel per type: asking for it again sets the same channel up anew
  // and returns the same id. A found channel with IsIgnoreDuplicateAudio off is left alone, and a
  // new one is made so that both can sound together.
  Audio* found = Find(audioType, clip);
  if (found && found->IsIgnoreDuplicateAudio) {
    int id = found->AudioID();
    // A pooled channel joins its table and stays in the pool as well, until it is restored from
    // there (RestoreAudioFromPool) or finishes again.
    if (!table.count(id)) table.emplace(id, s.audioPool.at(id));
    // The clip is moved away only here, after Find has compared it.
    found->InitAllVariable(audioType, std::move(clip), loop, persist, volume, fadeIn, fadeOut, sourceTransform);
    return id;
  }
  auto a = std::make_shared<Audio>(audioType, std::move(clip), loop, persist, volume, fadeIn, fadeOut, sourceTransform);
  int id = a->AudioID();
  // The channel is only filed here. LateUpdate passes over it until Play has given it a source.
  table.emplace(id, std::move(a));
  return id;
}

int SoundManager::PlayAudio(AudioType audioType, Clip clip, float volume, bool loop, bool persist, float fadeIn,
                            float fadeOut, engine::Transform* sourceTransform) {
  int id = PrepareAudio(audioType, std::move(clip), volume, loop, persist, fadeIn, fadeOut, sourceTransform);
  if (Audio* a = Find(TableOf(audioType), id)) {
    // Has to precede Play, which picks the source by this flag. A clip played earlier through
    // PlayBasicSound shares its channel with PlaySound, so the flag may still be on.
    a->IsBasicAudio = false;
    a->Play();
  }
  return id;
}

// Music defaults to full volume, no loop and fades of 1 s. The channel starts silent: at a volume
// of 0.8 it has reached 0.2 after a quarter of a second. Audio::Update counts unscaled time, so
// the fade goes on while game time stands still.
int SoundManager::PlayMusic(Clip clip) { return PlayMusic(std::move(clip), 1, false, false, 1, 1); }
int SoundManager::PlayMusic(Clip clip, float volume) { return PlayMusic(std::move(clip), volume, false, false, 1, 1); }
int SoundManager::PlayMusic(Clip clip, float volume, bool loop, bool persist) {
  return PlayMusic(std::move(clip), volume, loop, persist, 1, 1);
}
int SoundManager::PlayMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds,
                            float fadeOutSeconds) {
  return PlayAudio(AudioType::Music, std::move(clip), volume, loop, persist, fadeInSeconds, fadeOutSeconds, nullptr);
}
int SoundManager::PlayMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds,
                            float fadeOutSeconds, float, engine::Transform* sourceTransform) {
  return PlayAudio(AudioType::Music, std::move(clip), volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                   sourceTransform);
}
int SoundManager::PlaySound(Clip clip) { return PlaySound(std::move(clip), 1.0f, false, nullptr); }
int SoundManager::PlaySound(Clip clip, float volume) { return PlaySound(std::move(clip), volume, false, nullptr); }
int SoundManager::PlaySound(Clip clip, bool loop) { return PlaySound(std::move(clip), 1.0f, loop, nullptr); }
int SoundManager::PlaySound(Clip clip, float volume, bool loop, engine::Transform* sourceTransform) {
  // With fades of 0 the channel jumps to its volume at the first update instead of rising to it.
  return PlayAudio(AudioType::Sound, std::move(clip), volume, loop, false, 0, 0, sourceTransform);
}
int SoundManager::PlayUISound(Clip clip) { return PlayUISound(std::move(clip), 1.0f); }
int SoundManager::PlayUISound(Clip clip, float volume) {
  return PlayAudio(AudioType::UISound, std::move(clip), volume, false, false, 0, 0, nullptr);
}
int SoundManager::PlayBasicSound(Clip clip, float volume) {
  int id = PrepareAudio(AudioType::Sound, std::move(clip), volume, false, false, 0, 0, nullptr);
  if (Audio* a = Find(TableOf(AudioType::Sound), id)) {
    // Sends Play to the shared source, where a repeated call adds another one-shot beside the
    // earlier one instead of restarting it.
    a->IsBasicAudio = true;
    a->Play();
  }
  return id;
}

// The Prepare calls use the same defaults as the Play calls but make no sound. The returned id
// leads to the channel through GetAudio, so its pitch, pan or distances can be set before
// Audio::Play.
int SoundManager::PrepareMusic(Clip clip) { return PrepareMusic(std::move(clip), 1, false, false, 1, 1); }
int SoundManager::PrepareMusic(Clip clip, float volume) {
  return PrepareMusic(std::move(clip), volume, false, false, 1, 1);
}
int SoundManager::PrepareMusic(Clip clip, float volume, bool loop, bool persist) {
  return PrepareMusic(std::move(clip), volume, loop, persist, 1, 1);
}
int SoundManager::PrepareMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds,
                               float fadeOutSeconds) {
  return PrepareAudio(AudioType::Music, std::move(clip), volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                      nullptr);
}
int SoundManager::PrepareMusic(Clip clip, float volume, bool loop, bool persist, float fadeInSeconds,
                               float fadeOutSeconds, float, engine::Transform* sourceTransform) {
  return PrepareAudio(AudioType::Music, std::move(clip), volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                      sourceTransform);
}
int SoundManager::PrepareSound(Clip clip) { return PrepareSound(std::move(clip), 1.0f, false, nullptr); }
int SoundManager::PrepareSound(Clip clip, float volume) { return PrepareSound(std::move(clip), volume, false, nullptr); }
int SoundManager::PrepareSound(Clip clip, bool loop) { return PrepareSound(std::move(clip), 1.0f, loop, nullptr); }
int SoundManager::PrepareSound(Clip clip, float volume, bool loop, engine::Transform* sourceTransform) {
  return PrepareAudio(AudioType::Sound, std::move(clip), volume, loop, false, 0, 0, sourceTransform);
}
int SoundManager::PrepareUISound(Clip clip) { return PrepareUISound(std::move(clip), 1.0f); }
int SoundManager::PrepareUISound(Clip clip, float volume) {
  return PrepareAudio(AudioType::UISound, std::move(clip), volume, false, false, 0, 0, nullptr);
}

// ---- Lookups.

Audio* SoundManager::GetAudio(int audioID) {
  // The types share one id counter, so an id matches at most one channel and the order doesn't
  // matter here.
  if (Audio* a = GetMusicAudio(audioID)) return a;
  if (Audio* a = GetSoundAudio(audioID)) return a;
  return GetUISoundAudio(audioID);
}
Audio* SoundManager::GetAudio(const Clip& clip) {
  // A clip can have a channel in more than one type; music is then returned before sounds, and
  // sounds before UI sounds.
  if (Audio* a = GetMusicAudio(clip)) return a;
  if (Audio* a = GetSoundAudio(clip)) return a;
  return GetUISoundAudio(clip);
}
// Makes two lookups per type, by id and by clip. Both fall back on the pool, so a finished channel
// can still be found; the id version checks the type there, because an id from another type could
// be in the pool.
#define SOUND_LOOKUPS(Name, KIND)                                        \
  Audio* SoundManager::Name(int audioID) {                               \
    EnsureSetUp();                                                       \
    if (Audio* a = Find(TableOf(KIND), audioID)) return a;               \
    Audio* a = Find(S().audioPool, audioID);                             \
    return a && a->Type() == KIND ? a : nullptr;                         \
  }                                                                      \
  Audio* SoundManager::Name(const Clip& clip) {                          \
    EnsureSetUp();                                                       \
    return Find(KIND, clip);                                             \
  }
SOUND_LOOKUPS(GetMusicAudio, AudioType::Music)
SOUND_LOOKUPS(GetSoundAudio, AudioType::Sound)
SOUND_LOOKUPS(GetUISoundAudio, AudioType::UISound)
#undef SOUND_LOOKUPS

// ---- Stopping and pausing.

void SoundManager::StopTable(AudioType type) {
  EnsureSetUp();
  // Stop takes nothing out of the table, so it can be walked directly; LateUpdate moves the
  // channels once they are silent. Channels that are only in the pool are not touched.
  for (auto& [id, a] : TableOf(type)) a->Stop();
}
void SoundManager::StopAll() {
  for (AudioType t : kTypes) StopTable(t);
}
void SoundManager::StopAll(float) { StopAll(); }
void SoundManager::StopAllMusic() { StopTable(AudioType::Music); }
void SoundManager::StopAllMusic(float fadeOutSeconds) {
  EnsureSetUp();
  // A time of 0 or less keeps the channels' own fade-outs. With 2 s, a channel at 0.8 is down to
  // 0.4 after one second, unless a SetVolume fade still in progress has set its own time. The new
  // time stays on the channel until it is set up again.
  if (fadeOutSeconds > 0)
    for (auto& [id, a] : S().musicAudio) a->FadeOutSeconds = fadeOutSeconds;
  StopTable(AudioType::Music);
}
void SoundManager::StopAllSounds() { StopTable(AudioType::Sound); }
void SoundManager::StopAllUISounds() { StopTable(AudioType::UISound); }

void SoundManager::PauseTable(AudioType type, bool pause) {
  EnsureSetUp();
  for (auto& [id, a] : TableOf(type)) {
    // Pausing marks the channel as paused, which keeps it from being put away as finished in
    // LateUpdate although its source is not playing.
    if (pause) a->Pause();
    else a->Resume();
  }
}
void SoundManager::PauseAll() {
  for (AudioType t : kTypes) PauseTable(t, true);
}
void SoundManager::PauseAllMusic() { PauseTable(AudioType::Music, true); }
void SoundManager::PauseAllSounds() { PauseTable(AudioType::Sound, true); }
void SoundManager::PauseAllUISounds() { PauseTable(AudioType::UISound, true); }
void SoundManager::ResumeAll() {
  for (AudioType t : kTypes) PauseTable(t, false);
}
void SoundManager::ResumeAllMusic() { PauseTable(AudioType::Music, false); }
void SoundManager::ResumeAllSounds() { PauseTable(AudioType::Sound, false); }
void SoundManager::ResumeAllUISounds() { PauseTable(AudioType::UISound, false); }

void SoundManager::DisableIgnoreDuplicateAudio(AudioType audioType, const Clip& clip) {
  EnsureSetUp();
  // Applies to the first channel found for the clip; channels created later start with the flag
  // on.
  if (Audio* a = Find(audioType, clip)) a->IsIgnoreDuplicateAudio = false;
}
void SoundManager::EnableBasicAudio(AudioType audioType, const Clip& clip) {
  EnsureSetUp();
  // Holds for a direct Audio::Play on the channel; PlayAudio turns the flag off again before it
  // plays.
  if (Audio* a = Find(audioType, clip)) a->IsBasicAudio = true;
}

// ---- Frame and scene passes.

void SoundManager::LateUpdate() {
  State& s = S();
  // Only the manager in use runs the pass: a second one would step the fades twice a frame.
  if (s.instance.Get() != this) return;
  for (AudioType type : kTypes) {
    AudioTable& table = TableOf(type);
    s.ids.clear();
    // The ids are copied first because finished channels are erased from the table during the
    // pass. The vector lives in the state so that its memory is reused from frame to frame.
    for (auto& [id, a] : table) s.ids.push_back(id);
    for (int id : s.ids) {
      auto it = table.find(id);
      if (it == table.end()) continue;
      Audio& a = *it->second;
      // Prepared and not played, or its source is gone: nothing to update or to put away.
      if (!a.Started()) continue;
      a.Update();
      // Read after Update, which has just refreshed the playing state, so a sound that ended is
      // put away in the same frame. A paused channel stays in its table.
      if (!a.IsPlaying() && !a.Paused()) {
        a.DisableSource();
        // The pool takes its share of the channel before the table entry is erased, or the channel
        // would be destroyed with it. If PrepareAudio left it in the pool as well, emplace changes
        // nothing.
        s.audioPool.emplace(id, it->second);
        table.erase(it);
      }
    }
  }
}

void SoundManager::OnSceneLoaded(engine::Scene&) {
  State& s = S();
  if (s.instance.Get() != this) return;
  for (AudioType type : kTypes) {
    AudioTable& table = TableOf(type);
    for (auto it = table.begin(); it != table.end();) {
      Audio& a = *it->second;
      // Activated is set by the first Update and cleared when a channel is set up, so one that was
      // only prepared survives the load and can be played in the new scene.
      if (!a.Persist && a.Activated() && a.AudioSource()) {
        a.DestroySource();
        // erase returns the next entry, so the iterator is advanced only in the other branch.
        it = table.erase(it);
      } else {
        ++it;
      }
    }
    // A channel that is only in the pool goes without DestroySource. A disabled source it leaves
    // behind is then held by no channel, and Audio::CreateSource can take it over for a later one.
    std::erase_if(s.audioPool, [](auto& entry) { return !entry.second->Persist && entry.second->Activated(); });
  }
}

}  // namespace Parlow::Sound
