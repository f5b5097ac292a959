// bare_window: the least a program can do between a key and its picture, the anchor of the
// key-to-frame delay. A window of the reader's size, drawn the same way (the window system's own
// framebuffer), that paints its whole picture in another colour at every key, then waits for the
// next event. Closing the window ends it.
#include <SDL.h>
#include <cstdint>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800, 0);
  if (window == nullptr) return 1;
  uint8_t shade = 0;
  bool paint = true;
  for (;;) {
    if (paint) {
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      if (surface != nullptr) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, shade, shade, 255 - shade));
        SDL_UpdateWindowSurface(window);
      }
      paint = false;
    }
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN) {
      shade = static_cast<uint8_t>(shade + 64);
      paint = true;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
