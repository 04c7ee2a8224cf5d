// A movie of a trajectory range written as numbered frames, and joined into one video file by an
// outside encoder (ffmpeg) where the machine has one. The frames, PNG pictures at the view's size,
// go into a folder beside the chosen file ("korvix.mpg" gives "korvix_frames/frame_00001.png",
// ...). Once the movie is made they are removed; when the encoder fails or is missing they stay,
// so that the person still has every picture and can join them with any tool.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct kxMovieOutPlan {
    std::string moviePath;  // the file the person chose
    std::string frameDir;   // the frames' folder beside it
    std::string FramePath(int number) const;  // number from 1
    std::string FramePattern() const;         // the frames' names as the encoder reads them
};

kxMovieOutPlan kxPlanMovieOut(const std::string& moviePath);

// The first executable file called `name` in the folders of `searchPath` (a PATH value); empty
// when there is none.
std::string kxFindOnPath(const std::string& name, const std::string& searchPath);

// The encoder's arguments (argv[0] the encoder's path): the numbered frames at `framesPerSecond`,
// video quality from the "Quality:" choice (0 "Minimum" to 4 "Maximum"), into the movie file.
std::vector<std::string> kxMovieEncoderArgs(const std::string& encoder, const kxMovieOutPlan& plan,
                                            int framesPerSecond, int quality);

struct kxMovieOutResult {
    int frames = 0;         // frames written
    bool encoded = false;   // the movie file was made
    std::string message;    // what happened, for the person
};

// Writes the frames: `nextFrame` sets the next frame of the movie and returns false when there is
// none; `saveFrame(path)` draws it into that file. Then, when `encoder` is not empty, runs it on
// the frames (no shell) with its error output kept in the frames' folder, and the movie it makes
// there takes the chosen file's place through the program's writer. A movie made removes the
// frames, the log and the folder. A movie that cannot be written is known before any frame is
// drawn; where the folder beside the chosen file takes no frames (closed to new files, full) they
// are made in a private temporary folder, and removed whatever happens.
kxMovieOutResult kxWriteMovie(const kxMovieOutPlan& plan, const std::function<bool()>& nextFrame,
                              const std::function<bool(const std::string&)>& saveFrame, const std::string& encoder,
                              int framesPerSecond, int quality);
