// PNG textures through the content loader: decoding, the cache, sprites sharing it, and bad files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/render/texture.h"
#include "platform/runtime/log.h"
#include "support/runtime_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const uint32_t kRed = PackRGBA(255, 0, 0, 255), kClear = PackRGBA(0, 0, 0, 0), kGreen = PackRGBA(0, 255, 0, 128),
               kBlue = PackRGBA(0, 0, 255, 255);

class TextureLoading : public testsupport::RuntimeTest {
 protected:
  fs::path root;
  void SetUp() override {
    RuntimeTest::SetUp();
    root = fs::temp_directory_path() / ("render_textures_" + std::to_string(::getpid()));
    fs::create_directories(root / "Textures");
    // 3x2: a row red, clear, green; a row blue, red, clear.
    std::vector<uint32_t> px = {kRed, kClear, kGreen, kBlue, kRed, kClear};
    // The surface borrows the memory of px, so px has to live until the file is saved; 12 is the
    // row length in bytes, 3 pixels of 4.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (root / "Textures/good.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(root / "Textures/text.png") << "this is not an image";
    // The length 16 is passed because the bytes include zeros, at which a plain C string would
    // end. The file begins like a PNG and stops right after IHDR, so it fails later in decoding
    // than the text file.
    std::ofstream(root / "Textures/cut.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    Resources::SetContentRoot(root);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    // With an error_code, a failed removal does not throw out of the tear-down.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

TEST_F(TextureLoading, DecodesPixelsAndCachesOneObjectSharedWithSprites) {
  auto tex = Resources::Load<Texture>("Textures/good");
  ASSERT_TRUE(tex);
  ASSERT_EQ(tex->width(), 3);
  ASSERT_EQ(tex->height(), 2);
  // The green must come back as 255 with alpha 128, so loading does not scale colours by their
  // alpha.
  EXPECT_EQ(tex->pixels(), (std::vector<uint32_t>{kRed, kClear, kGreen, kBlue, kRed, kClear}));
  EXPECT_EQ(tex->GetPixel(0, 1), kBlue) << "rows run top to bottom";
  EXPECT_EQ(Resources::Load<Texture>("Textures/good"), tex);

  auto sprite = Resources::Load<Sprite>("Textures/good");
  ASSERT_TRUE(sprite);
  // Compares pointers: the sprite holds the very texture that was loaded before.
  EXPECT_EQ(sprite->texture, tex);
  EXPECT_EQ(sprite->rect, (Rect{0, 0, 3, 2}));
  EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
  EXPECT_EQ(Resources::Load<Sprite>("Textures/good"), sprite);
}

TEST_F(TextureLoading, FilesThatAreNotPngsLogTheirPathAndGiveNothing) {
  for (const char* path : {"Textures/text", "Textures/cut"}) {
    // A capture per path keeps the count to this file's errors; two loads may log twice, hence at
    // least one.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture>(path), nullptr) << path;
    EXPECT_EQ(Resources::Load<Sprite>(path), nullptr) << path;
    EXPECT_GE(log.Count(LogLevel::Error, path), 1) << path;
  }
  LogCapture log;
  EXPECT_EQ(Resources::Load<Texture>("Textures/absent"), nullptr);
  EXPECT_TRUE(log.Contains("Textures/absent"));
}

TEST(TexturePixels, FromPixelsFitsTheBufferToTheSize) {
  // Five pixels for four places: the surplus one is dropped, while the short buffer below is
  // filled up with zeros.
  auto t = Texture::FromPixels(2, 2, {kRed, kBlue, kGreen, kRed, kBlue});
  EXPECT_EQ(t->pixels().size(), 4u);
  EXPECT_EQ(Texture::FromPixels(2, 2, {kRed})->GetPixel(1, 1), 0u) << "missing pixels are transparent";
  EXPECT_EQ(t->GetPixel(-1, 0), 0u);
  EXPECT_NE(t->id(), Texture::FromPixels(1, 1, {})->id());
  // 0.5 * 255 = 127.5 is rounded up to 128.
  EXPECT_EQ(UnpackColor(PackColor({1, 0.5f, 0, 1})), (Color{1, 128 / 255.0f, 0, 1}));
}

}  // namespace
