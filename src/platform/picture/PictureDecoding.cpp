#include "platform/picture/PictureDecoding.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <utility>

#include "platform/picture/PictureFile.h"

namespace varkelo {

using Guard = std::unique_lock<std::mutex>;

PictureDecoding::~PictureDecoding()
{
    {
        const Guard guard(lock_);
        stopping_ = true;
    }
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void PictureDecoding::start(const std::vector<std::string>& paths, int threads)
{
    if (!jobs_.empty() || threads <= 0) {
        return;
    }
#ifdef __GLIBC__
    // Every decoded picture is a large block, let go of once it is kept by
    // its tiles, and every kept one once it is on its sheet. glibc would take
    // such blocks from the heap of each decoding thread after the first was
    // let go of, and keep them there; fixed at this size, blocks at least
    // this large are the system's and go back to it as they are let go of.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // The same budget the load calls keep, so that a set of huge files is not
    // decoded ahead either.
    PictureBudget budget;
    for (const std::string& path : paths) {
        if (byPath_.count(path) == 0 && takePictureFromBudget(budget, path.c_str())) {
            byPath_.emplace(path, jobs_.size());
            jobs_.emplace_back();
            jobs_.back().path = path;
        }
    }
    const auto wanted = static_cast<std::size_t>(threads);
    for (std::size_t i = 0; i < wanted && i < jobs_.size(); ++i) {
        threads_.emplace_back(&PictureDecoding::work, this);
    }
}

bool PictureDecoding::has(const std::string& path) const
{
    const Guard guard(lock_);
    const auto found = byPath_.find(path);
    return found != byPath_.end() && !jobs_[found->second].taken;
}

bool PictureDecoding::take(const std::string& path, KeptPicture& picture, std::string& error)
{
    Guard guard(lock_);
    const auto found = byPath_.find(path);
    if (found == byPath_.end() || jobs_[found->second].taken) {
        error = "was not decoded ahead";
        return false;
    }
    Job& job = jobs_[found->second];
    finished_.wait(guard, [&] { return job.done; });
    job.taken = true;
    picture = std::move(job.picture);
    error = std::move(job.error);
    return job.decoded;
}

void PictureDecoding::work()
{
    Guard guard(lock_);
    while (!stopping_ && next_ < jobs_.size()) {
        Job& job = jobs_[next_++];
        const std::string path = job.path;
        guard.unlock();
        DecodedPicture decoded;
        std::string error;
        const bool ok = decodePicture(path.c_str(), decoded, error);
        KeptPicture kept;
        if (ok) {
            kept = keepPicture(std::move(decoded.rgba), decoded.width, decoded.height);
        }
        guard.lock();
        job.decoded = ok;
        job.picture = std::move(kept);
        job.error = std::move(error);
        job.done = true;
        finished_.notify_all();
    }
}

}  // namespace varkelo
