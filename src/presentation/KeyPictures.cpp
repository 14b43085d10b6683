/*
 * Looks a key up in one small table and turns the number found into either a sprite path or rich
 * text. Both public functions go through the same lookup, so a key added to the table gains both
 * forms at once.
 */
#include "presentation/KeyPictures.h"

#include <array>
#include <string_view>
#include <utility>

namespace key_pictures {
namespace {

constexpr std::string_view kIconFolder = "Sprites/TextIcons/";

// Each key with a picture, and the number of its picture among the text icons.
constexpr std::array<std::pair<engine::KeyCode, std::string_view>, 7> kPictures = {{
    {engine::KeyCode::W, "15"},
    {engine::KeyCode::A, "16"},
    {engine::KeyCode::S, "14"},
    {engine::KeyCode::D, "17"},
    {engine::KeyCode::Q, "9"},
    {engine::KeyCode::E, "11"},
    {engine::KeyCode::Space, "18"},
}};

std::optional<std::string_view> PictureNumber(engine::KeyCode key) {
  for (const auto& [pictured, number] : kPictures)
    if (pictured == key) return number;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Sprite(engine::KeyCode key) {
  const std::optional<std::string_view> number = PictureNumber(key);
  if (!number) return std::nullopt;
  // W, listed as 15, gives "Sprites/TextIcons/15".
  return std::string(kIconFolder) + std::string(*number);
}

std::string Mark(engine::KeyCode key) {
  const std::optional<std::string_view> number = PictureNumber(key);
  // A key outside the table falls back to its name, so there is text to show where Sprite would
  // return nothing.
  return number ? "<sprite=" + std::string(*number) + ">" : std::string(engine::KeyCodeName(key));
}

}  // namespace key_pictures
