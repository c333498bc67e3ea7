// Owning pointers for the codec library's objects and the libvpx pictures
// that the encoder keeps.
#pragma once

#include "tolv_encoder.h"

#include <memory>

namespace tolvcodec {

// Destroying an encoder completes its file if tolv_encoder_finish has not.
struct EncoderDeleter {
    void operator()(tolv_encoder *encoder) const { tolv_encoder_destroy(encoder); }
};
struct EncodedPictureDeleter {
    void operator()(tolv_encoded_picture *encoded) const { tolv_encoded_picture_destroy(encoded); }
};
struct PictureDeleter {
    void operator()(vpx_image_t *picture) const { vpx_img_free(picture); }
};

using EncoderPtr = std::unique_ptr<tolv_encoder, EncoderDeleter>;
using EncodedPicturePtr = std::unique_ptr<tolv_encoded_picture, EncodedPictureDeleter>;
using PicturePtr = std::unique_ptr<vpx_image_t, PictureDeleter>;

}  // namespace tolvcodec
