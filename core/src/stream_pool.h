#pragma once
// Streams kept for reuse, lent one at a time: building a classic-locale stream per number
// costs more than the extraction itself on maps with hundreds of attributes. A pool and
// not one stream per thread: an object with a destructor in thread-local storage corrupts
// the heap at thread exit with the Windows compiler.
//
// Threads: any; lend() locks the pool briefly, the stream is the borrower's alone until the
// lease ends. The pool holds as many streams as threads ever used one at once.

#include <locale>
#include <memory>
#include <mutex>
#include <vector>

namespace velk::core::xml {

template <class Stream>
class StreamPool {
  public:
    class Lease {
      public:
        Lease(StreamPool& pool, std::unique_ptr<Stream> stream)
            : pool_(pool), stream_(std::move(stream)) {}
        ~Lease() { pool_.giveBack(std::move(stream_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Stream& operator*() const { return *stream_; }

      private:
        StreamPool& pool_;
        std::unique_ptr<Stream> stream_;
    };

    // A stream in the classic locale, its state and contents as the last borrower left them.
    Lease lend() {
        std::unique_ptr<Stream> stream;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                stream = std::move(free_.back());
                free_.pop_back();
            }
        }
        return Lease(*this, stream ? std::move(stream) : newStream());
    }

  private:
    static std::unique_ptr<Stream> newStream() {
        auto stream = std::make_unique<Stream>();
        stream->imbue(std::locale::classic());
        return stream;
    }

    void giveBack(std::unique_ptr<Stream> stream) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(stream));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Stream>> free_;
};

}  // namespace velk::core::xml
