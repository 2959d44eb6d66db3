#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/picture/PictureBudget.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// Decodes pictures ahead of their load calls, on threads of their own, so
// that start-up does not wait for them one after the other while the window
// and its OpenGL context are being made. Each is kept as the renderer keeps
// it (only its tiles' texels). The load calls stay what they are: a picture
// is taken when it is loaded, and a damaged one fails there.
class PictureDecoding {
public:
    PictureDecoding() = default;
    // What is not begun is dropped; what is begun is waited for.
    ~PictureDecoding();
    PictureDecoding(const PictureDecoding&) = delete;
    PictureDecoding& operator=(const PictureDecoding&) = delete;

    // Begins decoding the pictures, in this order, on up to `threads`
    // threads; once only. Pictures that would take more than the decoding
    // budget together are left to their load calls.
    void start(const std::vector<std::string>& paths, int threads);
    // Whether a path was begun and has not been taken yet.
    bool has(const std::string& path) const;
    // Waits for a begun picture and hands it over: true with the picture,
    // false with the decoder's reason.
    bool take(const std::string& path, KeptPicture& picture, std::string& error);

private:
    struct Job {
        std::string path;
        bool done = false;
        bool decoded = false;
        bool taken = false;
        KeptPicture picture;
        std::string error;
    };
    void work();

    std::vector<Job> jobs_;  // fixed once started
    std::unordered_map<std::string, std::size_t> byPath_;
    std::size_t next_ = 0;
    bool stopping_ = false;
    mutable std::mutex lock_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
};

}  // namespace varkelo
