// SDL's own floor for the window's memory and CPU: an empty window of the size our window opens
// at, drawn the way ours is (a window surface in the process's memory, no GPU renderer), with an
// audio device playing silence, waiting for the window to be closed. Nothing of ours is in it.
//
// Usage: sdl_floor (under a window system; SDL_AUDIODRIVER picks the audio driver)
#include <SDL.h>

#include <cstring>

namespace {

void Silence(void*, Uint8* stream, int length) {
  std::memset(stream, 0, static_cast<size_t>(length));
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("sdl_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        640, 480, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface != nullptr) {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
  }
  SDL_AudioDeviceID audio = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = Silence;
    SDL_AudioSpec obtained{};
    audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio != 0) SDL_PauseAudioDevice(audio, 0);
  }
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
  }
  if (audio != 0) SDL_CloseAudioDevice(audio);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
