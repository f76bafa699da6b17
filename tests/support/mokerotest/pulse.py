"""A private PulseAudio server for the tests that listen to the game."""
import array
import math
import os
import subprocess
import tempfile
import time

from mokerotest.report import fail


class Pulse:
    """A private PulseAudio server whose one sink is a null sink, heard through its monitor."""

    def __init__(self, root, settle=15):
        self.socket = os.path.join(root, "pulse-native")
        self.env = dict(os.environ, HOME=root, PULSE_RUNTIME_PATH=os.path.join(root, "pulse-run"))
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-null-sink sink_name=capture",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        end = time.time() + settle
        while subprocess.run(["pactl", "--server", self.socket, "info"], env=self.env,
                             capture_output=True).returncode != 0:
            if time.time() > end or self.proc.poll() is not None:
                self.log.seek(0)
                fail("PulseAudio did not start:\n" + self.log.read().decode("utf-8", "replace"))
            time.sleep(0.1)

    def game_env(self):
        return {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:" + self.socket}

    def loudness(self, seconds=0.8):
        """The root mean square of what the sink played during `seconds`."""
        rec = subprocess.Popen(["parec", "--server", self.socket, "-d", "capture.monitor", "--raw",
                                "--format=s16le", "--channels=2", "--rate=48000", "--latency-msec=20"],
                               env=self.env, stdout=subprocess.PIPE)
        time.sleep(seconds)
        rec.terminate()
        raw = rec.communicate()[0]
        samples = array.array("h", raw[:len(raw) // 2 * 2])
        return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        self.log.close()
