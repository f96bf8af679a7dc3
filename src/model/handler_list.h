#pragma once
// The events of the model: a list of handlers called in subscription order.
//
// A handler is either one method of one object (identified by both, so subscribing the same method
// of the same object again adds it again and Remove takes its latest subscription away), or a free
// function object removed by the id that Add returned.
//
// Handlers may add and remove handlers, and destroy the list itself, while it is being raised: a
// handler removed before its turn is not called, one added is first called by the next raise.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class HandlerList {
 public:
  using Function = std::function<void(Args...)>;

  HandlerList() : state_(std::make_shared<State>()) {}
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;
  ~HandlerList() { state_->gone = true; }

  template <auto Method, class T>
  void Add(T* target) {
    Push(Entry{target, &Thunk<Method, T>, nullptr, 0});
  }
  template <auto Method, class T>
  void Remove(T* target) {
    Erase([&](const Entry& e) { return e.target == target && e.thunk == &Thunk<Method, T>; });
  }

  int64_t Add(Function fn) {
    int64_t id = ++state_->lastId;
    Push(Entry{nullptr, nullptr, std::make_shared<Function>(std::move(fn)), id});
    return id;
  }
  void Remove(int64_t id) {
    Erase([&](const Entry& e) { return e.id == id; });
  }

  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : state_->entries) n += e.live ? 1 : 0;
    return n;
  }

  // An exception of a handler leaves the raise; the handlers after it are not called.
  void Raise(Args... args) {
    std::shared_ptr<State> s = state_;  // outlives this list if a handler destroys it
    struct Depth {
      State& s;
      explicit Depth(State& st) : s(st) { ++s.raising; }
      ~Depth() {
        if (--s.raising == 0 && s.dead > 0) s.Compact();
      }
    } depth(*s);
    const size_t n = s->entries.size();
    for (size_t i = 0; i < n && !s->gone; ++i) {
      if (!s->entries[i].live) continue;
      Entry e = s->entries[i];  // the list may grow under the call
      if (e.thunk) e.thunk(e.target, args...);
      else if (*e.fn) (*e.fn)(args...);
    }
  }

 private:
  struct Entry {
    void* target;
    void (*thunk)(void*, Args...);
    std::shared_ptr<Function> fn;
    int64_t id;
    bool live = true;
  };
  struct State {
    std::vector<Entry> entries;
    int raising = 0;
    size_t dead = 0;
    int64_t lastId = 0;
    bool gone = false;
    void Compact() {
      std::erase_if(entries, [](const Entry& e) { return !e.live; });
      dead = 0;
    }
  };

  template <auto Method, class T>
  static void Thunk(void* target, Args... args) {
    (static_cast<T*>(target)->*Method)(args...);
  }

  void Push(Entry e) { state_->entries.push_back(std::move(e)); }
  template <class Match>
  void Erase(Match match) {
    State& s = *state_;
    for (size_t i = s.entries.size(); i-- > 0;) {
      if (!s.entries[i].live || !match(s.entries[i])) continue;
      if (s.raising > 0) {
        s.entries[i].live = false;
        ++s.dead;
      } else {
        s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  std::shared_ptr<State> state_;
};
