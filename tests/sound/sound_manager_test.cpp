#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "sound_test_fixture.h"

using namespace engine;
using namespace Parlow::Sound;
using soundtest::SoundTest;

namespace {

Clip ContentClip(const std::string& name) { return Resources::Load<AudioClip>("Sounds/" + name); }

// The game's own sound table and clips.
class SoundByName : public SoundTest {
 protected:
  static Audio* Channel(AudioType type, const std::string& clip) {
    return type == AudioType::Music ? SoundManager::GetMusicAudio(ContentClip(clip))
                                    : SoundManager::GetSoundAudio(ContentClip(clip));
  }
};

// Channels of clips made by the tests.
class SoundChannels : public SoundTest {};

TEST_F(SoundByName, PlayingANameTwiceRestartsItsOneChannel) {
  SoundManager::PlaySound(SoundName::Win);
  Frames(30);
  Audio* win = Channel(AudioType::Sound, "win");
  ASSERT_TRUE(win);
  int id = win->AudioID();
  AudioSource* source = win->AudioSource();
  EXPECT_NEAR(source->time(), 0.5, 1e-3);

  SoundManager::PlaySound(SoundName::Win);
  EXPECT_EQ(SoundManager::Table(AudioType::Sound).size(), 1u);
  EXPECT_EQ(Channel(AudioType::Sound, "win")->AudioID(), id);
  EXPECT_EQ(win->AudioSource(), source);
  EXPECT_NEAR(source->time(), 0, 1e-6);
  EXPECT_EQ(AudioSystem::Get().backend().ActiveVoices(), 1);  // the two plays do not overlap
}

TEST_F(SoundByName, StopAllMusicFadesMusicOutAndSparesSounds) {
  SoundManager::PlaySound(SoundName::BikeMove);  // looping music, fade-out 0.3 s
  SoundManager::PlaySound(SoundName::Win);
  Frames(10);
  SoundManager::StopAllMusic();
  Frames(10);
  Audio* bike = Channel(AudioType::Music, "bike_move");
  EXPECT_TRUE(bike->Stopping());
  EXPECT_GT(bike->Volume(), 0);
  Frames(10);  // past 0.3 s
  EXPECT_FALSE(bike->IsPlaying());
  EXPECT_TRUE(SoundManager::Table(AudioType::Music).empty());
  EXPECT_TRUE(Channel(AudioType::Sound, "win")->IsPlaying());
}

TEST_F(SoundByName, AFinishedChannelGoesToThePoolAndComesBackWithItsId) {
  SoundManager::PlaySound(SoundName::TapButton);  // 0.06 s
  Audio* tap = Channel(AudioType::Sound, "tap_button");
  int id = tap->AudioID();
  AudioSource* source = tap->AudioSource();
  Frames(6);
  EXPECT_TRUE(SoundManager::Table(AudioType::Sound).empty());
  ASSERT_EQ(SoundManager::Pool().count(id), 1u);
  EXPECT_FALSE(source->enabled());

  SoundManager::PlaySound(SoundName::TapButton);
  EXPECT_EQ(SoundManager::Table(AudioType::Sound).count(id), 1u);
  EXPECT_EQ(SoundManager::Pool().count(id), 1u) << "a reused channel stays in the pool as well";
  EXPECT_EQ(tap->AudioSource(), source);  // its source is reused, not made again
  EXPECT_TRUE(source->enabled());
  EXPECT_TRUE(source->isPlaying());
  Frames(6);  // finished again: it leaves its table and is not pooled twice
  EXPECT_TRUE(SoundManager::Table(AudioType::Sound).empty());
  EXPECT_EQ(SoundManager::Pool().size(), 1u);
}

TEST_F(SoundChannels, APooledFlagPlaysOnlyWhatThePoolCanRestore) {
  Clip c = MakeClip("c", 0.05f);
  int id = SoundManager::PlaySound(c);
  Frames(5);
  ASSERT_EQ(SoundManager::Pool().count(id), 1u);
  // Prepared again: in its table and still in the pool, so a pooled play restores it from there.
  EXPECT_EQ(SoundManager::PrepareSound(c), id);
  Audio* a = SoundManager::GetAudio(id);
  EXPECT_EQ(SoundManager::Table(AudioType::Sound).count(id), 1u);
  EXPECT_EQ(SoundManager::Pool().count(id), 1u);
  a->Pooled = true;
  a->Play();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_EQ(SoundManager::Pool().count(id), 0u);
  EXPECT_EQ(SoundManager::Table(AudioType::Sound).count(id), 1u);
  // Restored once, a second pooled play finds nothing to restore and plays nothing.
  Frames(5);
  ASSERT_EQ(SoundManager::Pool().count(id), 1u);
  EXPECT_TRUE(SoundManager::RestoreAudioFromPool(AudioType::Sound, id));
  EXPECT_FALSE(SoundManager::RestoreAudioFromPool(AudioType::Sound, id));
  a->Pooled = true;
  a->Play();
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(SoundChannels, AChannelPreparedAgainWhilePlayingStillFollowsVolumeAndStop) {
  Clip theme = MakeClip("theme", 10);
  int id = SoundManager::PlayMusic(theme, 1, true, false, 0, 0.2f);
  Frames(5);
  Audio* a = SoundManager::GetAudio(id);
  AudioSource* source = a->AudioSource();
  ASSERT_TRUE(source->isPlaying());
  EXPECT_EQ(SoundManager::PrepareMusic(theme, 1, true, false, 0, 0.2f), id);
  SoundManager::SetGlobalMusicVolume(0.25f);
  Frames(1);
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  SoundManager::StopAllMusic();
  Frames(20);  // past the fade-out
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(SoundManager::Table(AudioType::Music).empty());
  EXPECT_EQ(SoundManager::Pool().count(id), 1u);
}

TEST_F(SoundByName, AUiSoundRowIsSilentAndAMissingNameDoesNothing) {
  // The shipped table has no UI-sound rows; a table of our own has one and lacks most names.
  Resources::SetContentRoot(dir_);
  std::filesystem::create_directories(dir_ / "Sounds");
  std::filesystem::create_directories(dir_ / "Configuration");
  std::ofstream(dir_ / "Sounds/click.wav", std::ios::binary) << EncodeWav(std::vector<int16_t>(100, 1), 1, 1000);
  std::ofstream(dir_ / "Configuration/SoundData.json") << R"({"soundElements": [
      {"soundName": "TapButton", "audioType": "UISound", "clip": "asset:Sounds/click"},
      {"soundName": "Win", "audioType": 7, "clip": "asset:Sounds/click"}]})";
  LogCapture log;
  SoundManager::PlaySound(SoundName::TapButton);
  SoundManager::PlaySound(SoundName::Draw);
  SoundManager::PlaySound(SoundName::Draw);
  SoundManager::StopMusic(SoundName::TapButton);
  SoundManager::StopMusic(SoundName::Draw);
  Frames(2);
  for (AudioType t : {AudioType::Music, AudioType::Sound, AudioType::UISound})
    EXPECT_TRUE(SoundManager::Table(t).empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "no row for Draw"), 1);  // the miss is cached
  SoundManager::PlaySound(SoundName::Win);  // a type outside the table: logged, nothing plays
  EXPECT_EQ(log.Count(LogLevel::Error, "audio type 7 of Win is out of range"), 1);
  for (AudioType t : {AudioType::Music, AudioType::Sound, AudioType::UISound})
    EXPECT_TRUE(SoundManager::Table(t).empty());
}

TEST_F(SoundByName, StopMusicOnANameNeverPlayedDoesNothing) {
  SoundManager::PlaySound(SoundName::BikeIdle);
  SoundManager::StopMusic(SoundName::Draw);  // before any stroke
  SoundManager::StopMusic(SoundName::Accident);
  Frames(30);
  Audio* idle = Channel(AudioType::Music, "bike_idle");
  EXPECT_FALSE(idle->Stopping());
  EXPECT_TRUE(idle->IsPlaying());
  SoundManager::StopMusic(SoundName::BikeIdle);
  EXPECT_TRUE(idle->Stopping());
}

// One sound never cuts off another, whichever sources were left behind by finished channels.
TEST_F(SoundByName, EveryChannelKeepsItsOwnSource) {
  SoundManager::PlaySound(SoundName::BikeMove);
  SoundManager::PlaySound(SoundName::TapButton);
  SoundManager::PlayBasicSound(SoundName::EarnCoin);
  Frames(30);  // the tap and the basic coin finish; their channels go to the pool
  ASSERT_EQ(SoundManager::Pool().size(), 2u);
  AudioSource* global = SoundManager::GlobalAudioSource();
  EXPECT_TRUE(global->enabled());  // a finished basic channel leaves the shared source alone

  SoundManager::PlaySound(SoundName::Win);        // must not take the tap's idle source
  SoundManager::PlaySound(SoundName::TapButton);  // the tap takes its own source back
  SoundManager::PlayBasicSound(SoundName::EarnCoin);
  Frames(1);
  Audio* bike = Channel(AudioType::Music, "bike_move");
  Audio* win = Channel(AudioType::Sound, "win");
  Audio* tap = Channel(AudioType::Sound, "tap_button");
  EXPECT_NE(win->AudioSource(), tap->AudioSource());
  EXPECT_NE(win->AudioSource(), global);
  for (Audio* a : {bike, win, tap}) {
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->AudioSource()->clip(), a->GetClip());
  }
  Frames(3);  // the tap ends on its own; nothing else is cut off
  EXPECT_FALSE(tap->IsPlaying());
  EXPECT_TRUE(bike->IsPlaying());
  EXPECT_TRUE(win->IsPlaying());
}

TEST_F(SoundByName, SwitchedOffSoundsStayOffAfterARestart) {
  struct Case {
    int soundOn, musicOn;
    float volumeFx, volumeMusic;  // < 0: key absent
    float expectSounds, expectMusic;
  } cases[] = {
      {-1, -1, -1, -1, 1, 1},       // fresh install
      {0, 1, -1, -1, 0, 1},
      {1, 0, -1, -1, 1, 0},
      {0, 0, 0.5f, 0.5f, 0, 0},
      {1, 1, 0.25f, 0.75f, 0.25f, 0.75f},
      {2, 1, 1, 1, 0, 1},           // a switch holding 2 reads as off
  };
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    if (c.soundOn >= 0) PlayerPrefs::SetInt("SOUND_ON", c.soundOn);
    if (c.musicOn >= 0) PlayerPrefs::SetInt("MUSIC_ON", c.musicOn);
    if (c.volumeFx >= 0) PlayerPrefs::SetFloat("VolumeSoundFx", c.volumeFx);
    if (c.volumeMusic >= 0) PlayerPrefs::SetFloat("VolumeMusic", c.volumeMusic);
    Runtime::Get().Reset();  // a new run: the manager sets itself up again
    EXPECT_EQ(SoundManager::GlobalSoundsVolume(), c.expectSounds) << c.soundOn << " " << c.musicOn;
    EXPECT_EQ(SoundManager::GlobalMusicVolume(), c.expectMusic) << c.soundOn << " " << c.musicOn;
    EXPECT_EQ(SoundManager::GlobalVolume(), 1);
  }
}

TEST_F(SoundByName, VolumeFactorsActFromTheNextFrame) {
  SoundManager::PlaySound(SoundName::BikeIdle);  // music 0.6, fade-in 0.2 s
  SoundManager::PlaySound(SoundName::Win);       // sound 1.0
  Frames(20);
  AudioSource* music = Channel(AudioType::Music, "bike_idle")->AudioSource();
  AudioSource* sound = Channel(AudioType::Sound, "win")->AudioSource();
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FLOAT_EQ(sound->volume(), 1.0f);
  SoundManager::SetGlobalSoundsVolume(0);
  SoundManager::SetGlobalMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(sound->volume(), 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(sound->volume(), 0.0f);
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
  SoundManager::SetGlobalVolume(0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(music->volume(), 0.15f);
}

TEST_F(SoundChannels, PersistentMusicSurvivesASceneLoadAndTheRestIsSwept) {
  Clip theme = MakeClip("theme", 10), level = MakeClip("level", 10), hit = MakeClip("hit", 10),
       done = MakeClip("done", 0.05f), later = MakeClip("later", 1);
  int themeId = SoundManager::PlayMusic(theme, 1, true, true);
  SoundManager::PlayMusic(level, 1, true, false);
  SoundManager::PlaySound(hit);
  int doneId = SoundManager::PlaySound(done);
  int laterId = SoundManager::PrepareSound(later);  // prepared, never played: no source
  GameObject* piston = GameObject::Create("Piston");
  int onSceneId = SoundManager::PlaySound(MakeClip("onScene", 10), 1.0f, true, &piston->transform());
  Frames(10);
  EXPECT_EQ(SoundManager::GetAudio(onSceneId)->AudioSource()->gameObject().name, "Piston");
  ASSERT_EQ(SoundManager::Pool().count(doneId), 1u);
  Ref<AudioSource> levelSource = SoundManager::GetMusicAudio(level)->AudioSource();

  ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
  auto& music = SoundManager::Table(AudioType::Music);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music.begin()->first, themeId);
  EXPECT_TRUE(music.begin()->second->IsPlaying());
  EXPECT_FALSE(levelSource);  // destroyed with its channel
  EXPECT_EQ(SoundManager::Pool().count(doneId), 0u);
  // Left among sounds: the prepared channel, and the one whose source went with the old scene's
  // object. Neither has a source to sweep, and the frame pass passes them by.
  auto& sounds = SoundManager::Table(AudioType::Sound);
  EXPECT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds.count(laterId), 1u);
  ASSERT_EQ(sounds.count(onSceneId), 1u);
  EXPECT_FALSE(sounds.at(onSceneId)->AudioSource());
  Frames(60);
  EXPECT_TRUE(SoundManager::GetAudio(themeId)->IsPlaying());
}

TEST_F(SoundChannels, BasicChannelsSteerOnlyTheirOwnOneShotOnTheSharedSource) {
  Clip shortClip = MakeClip("short", 0.05f), longClip = MakeClip("long", 1);
  Ref<AudioSource> shared = SoundManager::GlobalAudioSource();
  int a = SoundManager::PlayBasicSound(shortClip, 0.5f);
  int b = SoundManager::PlayBasicSound(longClip, 1);
  Frames(1);
  EXPECT_EQ(SoundManager::GetAudio(a)->AudioSource(), shared.Get());
  EXPECT_EQ(shared->volume(), 1);  // the channels' levels go to their one-shots, not to the source
  SoundManager::GetAudio(b)->Pause();
  Frames(5);  // the short one ends and is pooled; the paused long one waits
  EXPECT_EQ(SoundManager::Pool().count(a), 1u);
  EXPECT_EQ(SoundManager::Table(AudioType::Sound).count(b), 1u);
  EXPECT_TRUE(shared->enabled());
  SoundManager::GetAudio(b)->Resume();
  Frames(1);
  EXPECT_TRUE(SoundManager::GetAudio(b)->IsPlaying());
  ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
  Frames(2);
  EXPECT_TRUE(shared);  // swept channels leave the shared source in place
  EXPECT_EQ(SoundManager::GlobalAudioSource(), shared.Get());
}

TEST_F(SoundChannels, PreparedChannelsWaitUntilPlayed) {
  Clip c = MakeClip("c", 0.5f);
  int id = SoundManager::PrepareMusic(c, 0.8f, false, false, 0, 0);
  Frames(5);
  Audio* a = SoundManager::GetAudio(id);
  EXPECT_EQ(SoundManager::Table(AudioType::Music).count(id), 1u);
  EXPECT_FALSE(a->AudioSource());
  EXPECT_FALSE(a->Activated());
  a->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(a->Volume(), 0.8f);
  EXPECT_TRUE(a->IsPlaying());
}

TEST_F(SoundChannels, FadesRunOnRealTimeWhileTheGameIsPaused) {
  Time::SetTimeScale(0);
  Clip c = MakeClip("theme", 10);
  int id = SoundManager::PlayMusic(c, 1, true, false, 1, 2);
  Audio* a = SoundManager::GetAudio(id);
  EXPECT_EQ(a->Volume(), 0);  // a new channel starts silent
  Frames(30);
  EXPECT_NEAR(a->Volume(), 0.5f, 1e-4);
  Frames(30);
  EXPECT_EQ(a->Volume(), 1);
  a->Stop();  // linear over the 2 s fade-out
  Frames(60);
  EXPECT_NEAR(a->Volume(), 0.5f, 1e-4);
  EXPECT_TRUE(a->IsPlaying());
  Frames(60);
  EXPECT_EQ(a->Volume(), 0);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(SoundManager::Pool().count(id), 1u);
}

TEST_F(SoundChannels, FadesNeverProduceNaNAndEndWhenTheirTimeIsUp) {
  Clip c = MakeClip("c", 10);
  // No fade and a frame of no length: the target at once.
  Audio* instant = SoundManager::GetAudio(SoundManager::PlayMusic(c, 0.7f, true, false, 0, 0));
  Runtime::Get().Step(0);
  EXPECT_EQ(instant->Volume(), 0.7f);
  // A real fade over frames of no length stays where it is.
  Clip d = MakeClip("d", 10);
  Audio* slow = SoundManager::GetAudio(SoundManager::PlayMusic(d, 1, true, false, 1, 1));
  for (int i = 0; i < 3; i++) Runtime::Get().Step(0);
  EXPECT_EQ(slow->Volume(), 0);
  // A 1 s stop in sixty frames of 1/60 s, whose float sum falls just short of 1: still done on time.
  slow->SetVolume(1, 0);
  Runtime::Get().Step(1.0 / 60);
  slow->FadeOutSeconds = 1;
  slow->Stop();
  Frames(59);
  EXPECT_GT(slow->Volume(), 0);
  Frames(1);
  EXPECT_EQ(slow->Volume(), 0);
  EXPECT_FALSE(slow->IsPlaying());
  for (Audio* a : {instant, slow}) EXPECT_FALSE(std::isnan(a->Volume()));
}

TEST_F(SoundChannels, SetVolumeFadesFromTheCurrentVolumeAndThenClearsItsFadeTime) {
  Clip c = MakeClip("c", 10);
  Audio* a = SoundManager::GetAudio(SoundManager::PlayMusic(c, 1, true, false, 0, 0));
  Frames(1);
  a->SetVolume(0.5f, 1);
  Frames(30);
  EXPECT_NEAR(a->Volume(), 0.75f, 1e-4);
  Frames(30);
  EXPECT_EQ(a->Volume(), 0.5f);
  a->Stop();  // the one-off time is gone: the fade-out of 0 applies
  Frames(1);
  EXPECT_EQ(a->Volume(), 0);
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(SoundChannels, PropertiesAreStoredClampedAndPassedToTheSource) {
  Clip c = MakeClip("c", 10);
  Audio* a = SoundManager::GetAudio(SoundManager::PlaySound(c, true));
  AudioSource* s = a->AudioSource();
  struct Case {
    const char* what;
    void (Audio::*set)(float);
    float (Audio::*get)() const;
    float in, expect;
    float (AudioSource::*onSource)() const;
  } cases[] = {
      {"pitch high", &Audio::SetPitch, &Audio::Pitch, 5, 3, &AudioSource::pitch},
      {"pitch low", &Audio::SetPitch, &Audio::Pitch, -4, -3, &AudioSource::pitch},
      {"pan", &Audio::SetStereoPan, &Audio::StereoPan, 2, 1, &AudioSource::panStereo},
      {"pan left", &Audio::SetStereoPan, &Audio::StereoPan, -2, -1, &AudioSource::panStereo},
      {"spatial", &Audio::SetSpatialBlend, &Audio::SpatialBlend, 1.5f, 1, &AudioSource::spatialBlend},
      {"spatial low", &Audio::SetSpatialBlend, &Audio::SpatialBlend, -1, 0, &AudioSource::spatialBlend},
      {"reverb", &Audio::SetReverbZoneMix, &Audio::ReverbZoneMix, 2, 1.1f, &AudioSource::reverbZoneMix},
      {"doppler", &Audio::SetDopplerLevel, &Audio::DopplerLevel, 9, 5, &AudioSource::dopplerLevel},
      {"doppler low", &Audio::SetDopplerLevel, &Audio::DopplerLevel, -1, 0, &AudioSource::dopplerLevel},
      {"spread", &Audio::SetSpread, &Audio::Spread, 400, 360, &AudioSource::spread},
      {"spread low", &Audio::SetSpread, &Audio::Spread, -5, 0, &AudioSource::spread},
      {"max distance", &Audio::SetMax3DDistance, &Audio::Max3DDistance, 0, 0.01f, &AudioSource::maxDistance},
      {"min distance", &Audio::SetMin3DDistance, &Audio::Min3DDistance, -2, 0, &AudioSource::minDistance},
      {"in range", &Audio::SetPitch, &Audio::Pitch, 0.5f, 0.5f, &AudioSource::pitch},
  };
  for (const Case& k : cases) {
    (a->*k.set)(k.in);
    EXPECT_FLOAT_EQ((a->*k.get)(), k.expect) << k.what;
    EXPECT_FLOAT_EQ((s->*k.onSource)(), k.expect) << k.what;
  }
  for (auto [in, expect] : {std::pair{-1, 0}, {300, 256}, {64, 64}}) {
    a->SetPriority(in);
    EXPECT_EQ(a->Priority(), expect);
    EXPECT_EQ(s->priority(), expect);
  }
  a->Set3DDistances(2, 40);
  EXPECT_EQ(s->minDistance(), 2);
  EXPECT_EQ(s->maxDistance(), 40);
  a->SetSourceTransform(nullptr);
  EXPECT_EQ(a->SourceTransform(), &SoundManager::Gameobject()->transform());
}

TEST_F(SoundChannels, ChannelIdsCountUpAndAreNeverReused) {
  int first = SoundManager::PlaySound(MakeClip("a", 0.01f));
  int second = SoundManager::PlayMusic(MakeClip("b", 0.01f));
  Frames(3);  // both finished and pooled
  int third = SoundManager::PlayUISound(MakeClip("c", 0.01f));
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, second + 1);
}

TEST_F(SoundChannels, ANullClipIsLoggedAndStillGetsAChannel) {
  LogCapture log;
  int id = SoundManager::PlaySound(Clip{});
  EXPECT_EQ(log.Count(LogLevel::Error, "[Zevo Sound Manager] Audio clip is null"), 1);
  ASSERT_TRUE(SoundManager::GetAudio(id));
  Frames(2);  // nothing plays, so the channel ends and is pooled
  EXPECT_EQ(SoundManager::Pool().count(id), 1u);
}

TEST_F(SoundChannels, ManagerIsMadeOnFirstUseWithASharedSourceAndSurvivesSceneLoads) {
  SoundManager* m = SoundManager::Instance();
  EXPECT_EQ(m->gameObject().name, "ZevoSoundManager");
  EXPECT_EQ(SoundManager::GlobalAudioSource()->gameObject().name, "ZevoSoundManager");
  ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
  Frames(1);
  EXPECT_EQ(SoundManager::Instance(), m);
  EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
}

}  // namespace
