#pragma once

#include <cstdint>

#include "platform/Image.h"
#include "platform/headless/HeadlessPlatform.h"

// The game window's frame pictures at the artwork's sizes: the caption glyph strips, the
// labelled buttons' face and the frame template, whose body is (20, 17, 15).
inline void AddGameFramePictures(platform::headless::HeadlessPlatform& backend) {
    backend.AddResource(165, platform::ResourceKind::Bitmap, platform::Image(123, 20, false));
    for (int id : {161, 162, 163}) {
        backend.AddResource(id, platform::ResourceKind::Bitmap, platform::Image(60, 20, false));
    }
    platform::Image frameTemplate(594, 229, true);
    // Where the frame takes the body from (border + 5, caption height).
    std::uint8_t* body = frameTemplate.PixelAt(8, 39);
    body[0] = 15;
    body[1] = 17;
    body[2] = 20;
    body[3] = 255;
    backend.AddResource(164, platform::ResourceKind::Png, frameTemplate);
}
