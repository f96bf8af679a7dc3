/*
 * Applies a macro to each argument by having the preprocessor rescan its own output until the list
 * runs out. ENGINE_EVAL supplies the rescans, and the 0 and 1 variants of each map step name each
 * other in turn because a macro is not expanded again inside its own expansion. The `()()()`
 * markers placed after the last argument switch the next step to ENGINE_MAP_END.
 */
#pragma once
// ENGINE_MAP(f, ud, a, b, c) expands to f(ud, a) f(ud, b) f(ud, c), for any number of arguments,
// with ENGINE_MAP_LIST putting commas between the results.
#define ENGINE_EVAL0(...) __VA_ARGS__
#define ENGINE_EVAL1(...) ENGINE_EVAL0(ENGINE_EVAL0(ENGINE_EVAL0(__VA_ARGS__)))
#define ENGINE_EVAL2(...) ENGINE_EVAL1(ENGINE_EVAL1(ENGINE_EVAL1(__VA_ARGS__)))
#define ENGINE_EVAL3(...) ENGINE_EVAL2(ENGINE_EVAL2(ENGINE_EVAL2(__VA_ARGS__)))
#define ENGINE_EVAL4(...) ENGINE_EVAL3(ENGINE_EVAL3(ENGINE_EVAL3(__VA_ARGS__)))
#define ENGINE_EVAL(...) ENGINE_EVAL4(ENGINE_EVAL4(ENGINE_EVAL4(__VA_ARGS__)))

#define ENGINE_MAP_END(...)
#define ENGINE_MAP_OUT
#define ENGINE_MAP_COMMA ,

// A `()()()` marker after ENGINE_MAP_GET_END uses up one pair of parentheses per step and ends as
// `0, ENGINE_MAP_END`, whose comma pushes ENGINE_MAP_END into the `next` position. An ordinary
// argument has no such parentheses, so the given `next` stays.
#define ENGINE_MAP_GET_END2() 0, ENGINE_MAP_END
#define ENGINE_MAP_GET_END1(...) ENGINE_MAP_GET_END2
#define ENGINE_MAP_GET_END(...) ENGINE_MAP_GET_END1
// The empty ENGINE_MAP_OUT keeps `next` apart from the parentheses that follow, delaying its call
// to a later rescan.
#define ENGINE_MAP_NEXT0(test, next, ...) next ENGINE_MAP_OUT
#define ENGINE_MAP_NEXT1(test, next) ENGINE_MAP_NEXT0(test, next, 0)
#define ENGINE_MAP_NEXT(test, next) ENGINE_MAP_NEXT1(ENGINE_MAP_GET_END test, next)

#define ENGINE_MAP0(f, ud, x, peek, ...) f(ud, x) ENGINE_MAP_NEXT(peek, ENGINE_MAP1)(f, ud, peek, __VA_ARGS__)
#define ENGINE_MAP1(f, ud, x, peek, ...) f(ud, x) ENGINE_MAP_NEXT(peek, ENGINE_MAP0)(f, ud, peek, __VA_ARGS__)

// The comma travels with `next`, so none follows the last result.
#define ENGINE_MAP_LIST_NEXT1(test, next) ENGINE_MAP_NEXT0(test, ENGINE_MAP_COMMA next, 0)
#define ENGINE_MAP_LIST_NEXT(test, next) ENGINE_MAP_LIST_NEXT1(ENGINE_MAP_GET_END test, next)
#define ENGINE_MAP_LIST0(f, ud, x, peek, ...) \
  f(ud, x) ENGINE_MAP_LIST_NEXT(peek, ENGINE_MAP_LIST1)(f, ud, peek, __VA_ARGS__)
#define ENGINE_MAP_LIST1(f, ud, x, peek, ...) \
  f(ud, x) ENGINE_MAP_LIST_NEXT(peek, ENGINE_MAP_LIST0)(f, ud, peek, __VA_ARGS__)

#define ENGINE_MAP(f, ud, ...) ENGINE_EVAL(ENGINE_MAP1(f, ud, __VA_ARGS__, ()()(), ()()(), ()()(), 0))
#define ENGINE_MAP_LIST(f, ud, ...) \
  ENGINE_EVAL(ENGINE_MAP_LIST1(f, ud, __VA_ARGS__, ()()(), ()()(), ()()(), 0))
