#include "export/MovieOut.h"

#include "base/kxRunProgram.h"
#include "base/PrivateFileWriter.h"
#include "base/kxUi.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string kxMovieOutPlan::FramePath(int number) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", number);
    return frameDir + "/" + name;
}

std::string kxMovieOutPlan::FramePattern() const { return frameDir + "/frame_%05d.png"; }

kxMovieOutPlan kxPlanMovieOut(const std::string& moviePath)
{
    kxMovieOutPlan plan;
    plan.moviePath = moviePath;
    fs::path p(moviePath);
    plan.frameDir = (p.parent_path() / (p.stem().string() + "_frames")).string();
    return plan;
}

std::string kxFindOnPath(const std::string& name, const std::string& searchPath)
{
    std::istringstream folders(searchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;  // never the working folder by an empty entry
        const std::string candidate = folder + "/" + name;
        if (kxIsExecutableFile(candidate)) return candidate;
    }
    return std::string();
}

std::vector<std::string> kxMovieEncoderArgs(const std::string& encoder, const kxMovieOutPlan& plan,
                                            int framesPerSecond, int quality)
{
    // MPEG video quantiser: 31 is the coarsest, 2 the finest the format offers.
    static const int kQuantiser[] = {31, 16, 8, 4, 2};
    const int q = kQuantiser[std::clamp(quality, 0, 4)];
    return {encoder,
            "-y",
            "-loglevel",
            "error",
            "-framerate",
            std::to_string(std::max(framesPerSecond, 1)),
            "-i",
            plan.FramePattern(),
            "-q:v",
            std::to_string(q),
            // MPEG-1 plays only the standard rates: the frames are repeated to 25 a second.
            "-r",
            "25",
            plan.moviePath};
}

namespace {

// Removes the frames 1..count of a plan, the encoder's log and, when it is empty then, their
// folder (a folder that holds files of the person's own stays).
void RemoveFrames(const kxMovieOutPlan& plan, int count, const std::string& log)
{
    std::error_code error;
    for (int k = 1; k <= count; ++k) fs::remove(plan.FramePath(k), error);
    if (!log.empty()) fs::remove(log, error);
    fs::remove(plan.frameDir, error);
}

}  // namespace

kxMovieOutResult kxWriteMovie(const kxMovieOutPlan& plan, const std::function<bool()>& nextFrame,
                              const std::function<bool(const std::string&)>& saveFrame, const std::string& encoder,
                              int framesPerSecond, int quality)
{
    kxMovieOutResult result;
    const wxString chosen = wxString::FromUTF8(plan.moviePath);
    {
        // Whether the movie can be written at all is known before a frame is drawn, by the
        // writer that writes it (a read-only disk, a folder in its place, a closed folder with
        // no writable file to write into).
        PrivateFileWriter probe(kxFileAccess::User);
        if (!probe.Open(chosen)) {
            result.message = probe.FailureMessage().utf8_string();
            return result;
        }
    }
    const std::string failed = "Could not write \"" + kxShownName(chosen).utf8_string() + "\": ";

    // The frames go beside the chosen file, where the person finds them should the movie not be
    // made. Where that folder takes no new files, or has no room for them, they go into a
    // private folder of the temporary place instead, which goes with them: the movie is then
    // written into the file itself, as the writer writes any file there.
    kxMovieOutPlan frames = plan;
    std::unique_ptr<kxPrivateFolder> hidden;
    const auto hide = [&] {
        auto folder = std::make_unique<kxPrivateFolder>("korvix-movie");
        if (!folder->Valid()) return false;
        hidden = std::move(folder);
        frames.frameDir = hidden->Path();
        return true;
    };
    std::error_code error;
    fs::create_directories(plan.frameDir, error);
    if (error || !fs::is_directory(plan.frameDir) || ::access(plan.frameDir.c_str(), W_OK | X_OK) != 0) {
        if (!error) fs::remove(plan.frameDir, error);  // made a moment ago, or the person's own: kept
        if (!hide()) {
            result.message = failed + "no folder for its frames could be made.";
            return result;
        }
    } else {
        // Frames of an earlier movie of the same name would be taken for this one's.
        std::vector<fs::path> earlier;
        for (const fs::directory_entry& e : fs::directory_iterator(plan.frameDir, error)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("frame_", 0) == 0 && (e.path().extension() == ".png" || e.path().extension() == ".ppm"))
                earlier.push_back(e.path());
        }
        for (const fs::path& p : earlier) fs::remove(p, error);
    }
    while (nextFrame()) {
        const int number = result.frames + 1;
        std::string path = frames.FramePath(number);
        bool saved = saveFrame(path) && fs::exists(path);
        if (!saved && !hidden && hide()) {
            // No room beside the file: the frames made so far move to the private folder.
            bool moved = true;
            for (int k = 1; k < number && moved; ++k) {
                fs::copy_file(plan.FramePath(k), frames.FramePath(k), error);
                moved = !error;
            }
            RemoveFrames(plan, number, "");
            path = frames.FramePath(number);
            saved = moved && saveFrame(path) && fs::exists(path);
        }
        if (!saved) {
            result.message = failed + "the frame " + path + " could not be written.";
            if (!hidden) RemoveFrames(plan, number, "");
            return result;
        }
        ++result.frames;
    }
    if (result.frames == 0) {
        if (!hidden) fs::remove(plan.frameDir, error);
        result.message = "The movie has no frames.";
        return result;
    }
    const std::string written = std::to_string(result.frames) + " frames written to " + plan.frameDir + ".";
    if (encoder.empty()) {
        result.message = hidden ? failed + "no ffmpeg was found on this machine to join its frames, and its folder "
                                           "has no room for them."
                                : written + "\nNo ffmpeg was found on this machine to join them into " +
                                      plan.moviePath + ".";
        return result;
    }
    // The encoder writes into the frames' folder; the chosen file is replaced only by a whole
    // movie, through the writer.
    std::string temporary = frames.frameDir + "/.movie-XXXXXX" + fs::path(plan.moviePath).extension().string();
    const int suffix = int(fs::path(plan.moviePath).extension().string().size());
    const int fd = ::mkstemps(temporary.data(), suffix);
    if (fd < 0) {
        result.message = failed + "the encoder's file beside its frames could not be made.";
        if (hidden) return result;
        result.message += "\n" + written;
        return result;
    }
    ::close(fd);
    kxMovieOutPlan run = frames;
    run.moviePath = temporary;
    kxRunRequest request;
    request.argv = kxMovieEncoderArgs(encoder, run, framesPerSecond, quality);
    request.stderrPath = frames.frameDir + "/encoder.log";
    const kxRunResult ran = kxRunProgram(request);
    const bool made = ran.Succeeded() && fs::file_size(temporary, error) > 0 && !error;
    std::string why = ran.started ? "" : "\n" + ran.error;
    if (!made)
        for (const std::string& line : kxLastLines(request.stderrPath, 5)) why += "\n" + line;
    wxString placed;
    {
        // A run stopped meanwhile stops once the movie is in place and its frames are gone.
        kxHeldSignals held;
        if (made) result.encoded = kxPlaceFinishedFile(temporary, chosen, &placed);
        fs::remove(temporary, error);
        if (result.encoded || hidden) RemoveFrames(frames, result.frames, request.stderrPath);
        hidden.reset();
    }
    if (result.encoded) {
        result.message = std::to_string(result.frames) + " frames joined into " + plan.moviePath + " with " + encoder + ".";
        return result;
    }
    if (!placed.empty()) {
        // Made, and not placed: the writer's message names the file and the reason.
        result.message = placed.utf8_string();
        if (!frames.frameDir.empty() && frames.frameDir == plan.frameDir) result.message += "\n" + written;
        return result;
    }
    result.message = failed + encoder + " could not join its frames." + why;
    if (frames.frameDir == plan.frameDir) result.message += "\n" + written;
    return result;
}
