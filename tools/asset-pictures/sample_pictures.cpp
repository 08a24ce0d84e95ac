/*
 * Draws the sample pictures in code and writes them to disk. Two tables drive the work: one pairs
 * a shipped file name with its format and drawing function, the other lists the promoted games
 * with their title and colour. WriteAll walks both tables, and the first games of the second also
 * get a full-screen picture and an animation. The drawing functions share no changing state, but
 * within each one later shapes cover earlier ones, so the order of the calls matters.
 */
#include "tools/asset-pictures/sample_pictures.hpp"

#include "tools/asset-pictures/gif_writer.hpp"

#include <array>
#include <string>

namespace tools {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kInk{34, 40, 49};
constexpr Rgb kPaper{244, 246, 248};
constexpr Rgb kAccent{0, 150, 136};
constexpr Rgb kWarn{230, 126, 34};
constexpr Rgb kGrey{150, 156, 164};

constexpr int kPanelWidth = 512;
constexpr int kPanelHeight = 320;

// Lines are 22 pixels apart and the text is 14 high at scale 2. An empty line still moves down,
// which makes a paragraph gap. From x = 40 a line has room for 39 characters (39 * 12 - 2 = 466
// pixels); longer ones are clipped at the right edge.
void DrawBody(Picture& picture, int top, std::span<const std::string_view> lines) {
  int y = top;
  for (std::string_view line : lines) {
    picture.DrawText(40, y, line, 2, kInk);
    y += 22;
  }
}

// The two states differ only in the tick and the button colour; all positions are the same, so one
// picture can replace the other without anything shifting.
Picture ConsentPanel(bool ticked) {
  Picture picture(kPanelWidth, kPanelHeight, kPaper);
  picture.FillRect(0, 0, kPanelWidth, 56, kAccent);
  picture.DrawTextCentred(18, "YOUR PRIVACY", 3, kWhite);
  constexpr std::array<std::string_view, 3> body{"WE SHOW ADS TO KEEP ROBOCITY FREE.",
                                                 "TICK THE BOX TO ALLOW ADS PICKED",
                                                 "FOR YOU. YOU CAN WITHDRAW LATER."};
  DrawBody(picture, 80, body);
  picture.FillRect(40, 162, 36, 36, kWhite);
  // Drawn over the white fill, as the frame lies inside the same 36-pixel square and leaves 28
  // pixels of white.
  picture.FrameRect(40, 162, 36, 36, 4, kInk);
  if (ticked) {
    // The short and the long stroke of the tick meet at (56, 191).
    picture.DrawLine(47, 180, 56, 191, 6, kAccent);
    picture.DrawLine(56, 191, 71, 167, 6, kAccent);
  }
  picture.DrawText(92, 173, "I AGREE TO PERSONALISED ADS", 2, kInk);
  const Rgb button = ticked ? kAccent : kGrey;
  // The x position centres the button by hand: (512 - 140) / 2 = 186. A new width needs a new x,
  // as the label is centred on the canvas and not on the button.
  picture.FillRect(186, 240, 140, 48, button);
  picture.DrawTextCentred(254, "OK", 3, kWhite);
  return picture;
}

Picture TextPanel(std::string_view title, Rgb band, std::span<const std::string_view> lines) {
  Picture picture(kPanelWidth, kPanelHeight, kPaper);
  picture.FillRect(0, 0, kPanelWidth, 56, band);
  picture.DrawTextCentred(18, title, 3, kWhite);
  DrawBody(picture, 84, lines);
  // The frame comes last so that it runs over the edges of both the band and the paper.
  picture.FrameRect(0, 0, kPanelWidth, kPanelHeight, 3, band);
  return picture;
}

Picture PrivacyPanel() {
  constexpr std::array<std::string_view, 6> body{"ADS IN THIS GAME MAY USE AN",
                                                 "ADVERTISING ID TO PICK WHAT",
                                                 "YOU SEE. NO NAME, NO CONTACTS,",
                                                 "NO LOCATION IS COLLECTED.",
                                                 "",
                                                 "READ THE FULL TEXT BELOW."};
  return TextPanel("PRIVACY POLICY", kAccent, body);
}

Picture WithdrawPanel() {
  constexpr std::array<std::string_view, 5> body{
      "YOU GAVE CONSENT TO ADS PICKED", "FOR YOU. WITHDRAW IT HERE AND",
      "YOU WILL BE ASKED AGAIN ON THE", "NEXT START.", ""};
  Picture picture = TextPanel("WITHDRAW CONSENT", kWarn, body);
  // The button goes on top of the finished panel. The body's last visible line ends at y = 84 + 3
  // * 22 + 14 = 164, well above it; a longer text must stay above 240.
  picture.FillRect(146, 240, 220, 48, kWarn);
  picture.DrawTextCentred(254, "WITHDRAW", 3, kWhite);
  return picture;
}

Picture Disclaimer() {
  Picture picture(kPanelWidth, 256, kInk);
  picture.DrawTextCentred(24, "DISCLAIMER", 4, kWarn);
  constexpr std::array<std::string_view, 4> body{"ALL ROBOTS, CARS AND PLACES IN",
                                                 "THIS GAME ARE FICTIONAL. DO NOT",
                                                 "TRY ANY OF IT ON REAL STREETS.", ""};
  // Has its own loop because the indent, line spacing and colour differ from those of DrawBody.
  int y = 96;
  for (std::string_view line : body) {
    picture.DrawText(44, y, line, 2, kPaper);
    y += 24;
  }
  picture.FrameRect(8, 8, kPanelWidth - 16, 256 - 16, 3, kWarn);
  return picture;
}

// Paints from back to front: sky, disc, buildings, windows, title.
Picture Splash() {
  constexpr int kWidth = 640, kHeight = 360;
  Picture picture(kWidth, kHeight, kInk);
  picture.VerticalGradient({20, 30, 70}, {240, 120, 60});
  picture.FillDisc(585, 112, 32, {255, 220, 120});
  // A skyline of blocks of varying heights.
  constexpr std::array<int, 12> heights{90, 140, 110, 180, 70, 150, 200, 120, 160, 95, 130, 85};
  int x = 0;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // Each block takes 54 pixels, 50 of wall and 4 of gap. Twelve of them need 648, so the last
    // one starts at 594 and loses its right-hand 4 pixels to the canvas edge.
    const int w = 54;
    picture.FillRect(x, kHeight - heights[i], w - 4, heights[i], {30, 30, 40});
    // Window rows start 12 below the roof and must begin more than 16 above the ground; a block of
    // height 90 gets rows at 282, 304 and 326.
    for (int wy = kHeight - heights[i] + 12; wy < kHeight - 16; wy += 22) {
      picture.FillRect(x + 10, wy, 8, 10, {250, 210, 90});
      picture.FillRect(x + 30, wy, 8, 10, {250, 210, 90});
    }
    x += w;
  }
  picture.DrawTextCentred(60, "ROBOCITY", 8, kWhite);
  return picture;
}

// clang-format off
const std::array<SamplePictures::Entry, 6> kShipped{{
    {"Disclaimer.png", SamplePictures::Format::Png, Disclaimer},
    {"UserSplash.jpg", SamplePictures::Format::Jpeg, Splash},
    {"ConsentS1.jpg", SamplePictures::Format::Jpeg, [] { return ConsentPanel(false); }},
    {"ConsentS2.jpg", SamplePictures::Format::Jpeg, [] { return ConsentPanel(true); }},
    {"PrivacyPanel.jpg", SamplePictures::Format::Jpeg, PrivacyPanel},
    {"WithDrawpanel.jpg", SamplePictures::Format::Jpeg, WithdrawPanel},
}};

// Order counts here, because the first kHouseAdGames entries also get a full-screen picture and a
// GIF. The package becomes the file name, so two equal ones would overwrite each other's pictures.
constexpr std::array<PromotedGame, 10> kPromotedGames{{
    {"com.robocitysample.skyracer", "SKY RACER", {41, 128, 185}},
    {"com.robocitysample.tankrush", "TANK RUSH", {39, 174, 96}},
    {"com.robocitysample.mecharena", "MECH ARENA", {192, 57, 43}},
    {"com.robocitysample.harborchase", "HARBOR CHASE", {22, 160, 133}},
    {"com.robocitysample.driftking", "DRIFT KING", {142, 68, 173}},
    {"com.robocitysample.jetpatrol", "JET PATROL", {44, 62, 80}},
    {"com.robocitysample.towersiege", "TOWER SIEGE", {211, 84, 0}},
    {"com.robocitysample.rallystorm", "RALLY STORM", {243, 156, 18}},
    {"com.robocitysample.robosoccer", "ROBO SOCCER", {127, 140, 141}},
    {"com.robocitysample.nighttaxi", "NIGHT TAXI", {52, 73, 94}},
}};
// clang-format on

}  // namespace

std::span<const SamplePictures::Entry> SamplePictures::Shipped() {
  return kShipped;
}

std::span<const PromotedGame> SamplePictures::PromotedGames() {
  return kPromotedGames;
}

Picture SamplePictures::DrawIcon(const PromotedGame& game) {
  constexpr int kSide = 128;
  Picture picture(kSide, kSide, kWhite);
  picture.FillRect(6, 6, kSide - 12, kSide - 12, game.colour);
  // The smaller disc in the game's colour leaves a white ring 8 pixels wide around the initials.
  picture.FillDisc(kSide / 2, 50, 28, kWhite);
  picture.FillDisc(kSide / 2, 50, 20, game.colour);
  // Two initials fit an icon; the full title goes below in small type where it fits.
  std::string initials;
  // The title must not be empty, and a space in it must be followed by another character. "SKY
  // RACER" gives "SR"; a title of one word gives a single letter.
  initials += game.title.front();
  if (auto space = game.title.find(' '); space != std::string_view::npos) {
    initials += game.title[space + 1];
  }
  picture.DrawText((kSide - Picture::TextWidth(initials, 3)) / 2, 40, initials, 3, kWhite);
  // The limit is 112 pixels, which at scale 1 is 18 characters (18 * 6 - 1 = 107); an icon with a
  // longer title shows the initials alone.
  if (Picture::TextWidth(game.title, 1) <= kSide - 16) {
    picture.DrawTextCentred(100, game.title, 1, kWhite);
  }
  return picture;
}

Picture SamplePictures::DrawFullScreen(const PromotedGame& game) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 360;
  Picture picture(kWidth, kHeight, game.colour);
  picture.FillRect(0, kHeight - 90, kWidth, 90, kWhite);
  // At scale 6 a title of up to 17 characters fits the width (17 * 36 - 6 = 606); a longer one is
  // cut at both ends.
  picture.DrawTextCentred(90, game.title, 6, kWhite);
  picture.DrawTextCentred(170, "NEW FROM THE MAKERS OF ROBOCITY", 2, kWhite);
  picture.FillRect(kWidth / 2 - 110, kHeight - 72, 220, 54, game.colour);
  picture.DrawTextCentred(kHeight - 58, "PLAY NOW", 3, kWhite);
  return picture;
}

// The frames have one size and use just white and the game's colour, which keeps them within what
// WriteAnimatedGif accepts.
std::vector<Picture> SamplePictures::DrawGifFrames(const PromotedGame& game) {
  constexpr int kSide = 96;
  constexpr int kFrames = 6;
  std::vector<Picture> frames;
  for (int i = 0; i < kFrames; ++i) {
    Picture frame(kSide, kSide, kWhite);
    frame.FillRect(4, 4, kSide - 8, kSide - 8, game.colour);
    // A ball bouncing across, so the animation is plain to see.
    const int x = 16 + i * (kSide - 32) / (kFrames - 1);
    const int y = 30 + (i % 2 == 0 ? 0 : 14);
    frame.FillDisc(x, y, 10, kWhite);
    frame.DrawTextCentred(kSide - 26, "PLAY", 2, kWhite);
    frames.push_back(frame);
  }
  return frames;
}

void SamplePictures::WriteAll(const std::filesystem::path& shippedDir, std::string_view gameId,
                              const std::filesystem::path& iconDir) {
  std::filesystem::create_directories(shippedDir);
  std::filesystem::create_directories(iconDir);
  for (const Entry& entry : kShipped) {
    // The prefix is joined without a separator, so any dash or underscore has to be part of
    // gameId.
    const auto file = shippedDir / (std::string(gameId) + std::string(entry.fileName));
    const Picture picture = entry.draw();
    if (entry.format == Format::Png) {
      picture.WritePng(file);
    } else {
      picture.WriteJpeg(file);
    }
  }
  for (const PromotedGame& game : kPromotedGames) {
    DrawIcon(game).WritePng(iconDir / (std::string(game.package) + ".png"));
  }
  // The two folders are siblings of iconDir: "out/icons" gives "out/full" and "out/gifs". Pass it
  // without a trailing slash, because the parent of "out/icons/" is "out/icons" itself.
  const auto fullDir = iconDir.parent_path() / "full";
  const auto gifDir = iconDir.parent_path() / "gifs";
  std::filesystem::create_directories(fullDir);
  std::filesystem::create_directories(gifDir);
  for (std::size_t i = 0; i < kHouseAdGames; ++i) {
    const PromotedGame& game = kPromotedGames[i];
    DrawFullScreen(game).WritePng(fullDir / (std::string(game.package) + ".png"));
    // Six frames of 12 hundredths of a second make one round last 0.72 seconds.
    WriteAnimatedGif(gifDir / (std::string(game.package) + ".gif"), DrawGifFrames(game), 12);
  }
}

}  // namespace tools
